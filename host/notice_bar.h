// Where the window draws a notice (Host::notice) for the user to see, in full screen too:
// a bar as wide as the picture, in the black band below it when the band is tall enough,
// otherwise over the picture's bottom. Pure geometry, in output pixels, and the text's
// pixels; the SDL host draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/letterbox.h"

namespace host {

struct NoticeBar {
  Viewport bar;    // the bar, in output pixels
  int text_x = 0;  // the top left of the text's first glyph
  int text_y = 0;
  int glyph_scale = 1;  // every pixel of a glyph drawn as a square of this side
};

// The bar for a text of `characters` 8 × 8 glyphs over `picture` in an output of
// an output out_h high: its glyphs at about the picture's own scale, smaller where the text
// would not fit the picture's width (never below 1), the text centred in the bar.
NoticeBar notice_bar(int out_h, const Viewport& picture, int characters);

// Glyph rows (8 a character, leftmost pixel in the high bit) as a row-by-row bitmap of
// 8·n × 8 pixels, `lit` where a glyph's pixel is set and `unlit` elsewhere.
std::vector<uint32_t> glyph_pixels(const std::vector<uint8_t>& rows, uint32_t lit, uint32_t unlit);

}  // namespace host
