// The PC's 8 x 8 font, which the graphics library writes its texts with and the host its
// own lines beside the picture (host::FrameSource::glyph_rows): one glyph for each of the
// 256 code page 860 bytes (platform/cp860.h), eight rows from the top, the leftmost pixel
// in the high bit.
//
// Capitals and digits stand on rows 0..6 with the baseline on row 6; small letters are
// five rows high (rows 2..6); descenders and the cedilla use row 7. Accents take rows
// 0..1: under them a small letter keeps row 2 free and is four rows high (a diaeresis
// needs only row 0, so ü keeps its full height), and a capital is five rows high.
#pragma once

#include <cstdint>

namespace font8x8 {

// The eight rows of the glyph for `code`.
const uint8_t* glyph(unsigned char code);

}  // namespace font8x8
