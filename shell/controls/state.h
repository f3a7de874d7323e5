// The values the menu and the screens share, held by the program's entry function.
#pragma once

#include <cstdint>

namespace controls {

// The Julia constant as the screen shows it (hundredths) and as the renderer uses it.
struct juliaconstant {
  int16_t cr100, ci100;  // real and imaginary part, hundredths
  float cv2, cv1;        // real and imaginary part, hundredths / 100 in single precision
};

struct shared {
  int16_t x1 = 170, x2 = 150, x3 = 300, x4 = 300;  // view window, hundredths
  int16_t x8 = 2;                                  // file the renderers write
  int16_t x9 = 0, x10 = 0;                         // files the viewer reads
  int16_t rr = 2;                                  // step, pixels
  uint8_t menu = 0;                                // 0: make the menu on the next pass
  juliaconstant c{0, 0, 0.0f, 0.0f};               // the Julia constant
};

}  // namespace controls
