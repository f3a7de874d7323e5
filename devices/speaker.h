// The PC speaker's one sound: a 1000 Hz beep. A saved rendering is announced with a long
// one (100 ms Mandelbrot, 50 ms Julia), a file the viewer cannot show with a short one.
#pragma once

#include "platform/dos.h"

inline void beep(unsigned duration_ms) {
  dos::sound(1000);
  dos::delay(duration_ms);
  dos::nosound();
}
