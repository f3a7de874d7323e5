// The PC speaker's one sound: a 1000 Hz beep. The renderers announce a saved picture with
// it (render/render.h has their lengths), the viewer a file it cannot show.
#pragma once

#include "platform/dos.h"

inline void beep(unsigned duration_ms) {
  dos::sound(1000);
  dos::delay(duration_ms);
  dos::nosound();
}
