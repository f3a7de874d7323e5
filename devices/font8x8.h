// The 8 x 8 font of the graphics library: one glyph for each of the 256 code page 860
// bytes (devices/cp860.h), eight rows from the top, the leftmost pixel in the high bit.
//
// Capitals and digits stand on rows 0..6 with the baseline on row 6; small letters are
// five rows high (rows 2..6); descenders use row 7. Accents sit on rows 0..1 over small
// letters and on row 0 over capitals, which give up one row for them.
#pragma once

#include <cstdint>

namespace font8x8 {

// The eight rows of the glyph for `code`.
const uint8_t* glyph(unsigned char code);

}  // namespace font8x8
