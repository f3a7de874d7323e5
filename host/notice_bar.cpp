#include "host/notice_bar.h"

#include <algorithm>

#include "host/host.h"

namespace host {

namespace {

constexpr int kGlyph = 8;
// The bar's margins around the text, in glyph pixels: above and below, left and right.
constexpr int kPadRows = 3;
constexpr int kPadColumns = 4;

}  // namespace

NoticeBar notice_bar(int out_h, const Viewport& picture, int characters) {
  NoticeBar n;
  // The picture's scale rounded, so that the text reads as the screen's own does.
  int scale = std::max(1, (picture.h + kScreenHeight / 2) / kScreenHeight);
  const int columns = kGlyph * std::max(characters, 0) + 2 * kPadColumns;
  while (scale > 1 && columns * scale > picture.w) --scale;
  n.glyph_scale = scale;
  const int height = (kGlyph + 2 * kPadRows) * scale;
  const int below = picture.y + picture.h;
  n.bar.x = picture.x;
  n.bar.w = picture.w;
  n.bar.h = height;
  n.bar.y = out_h - below >= height ? below : below - height;
  n.text_x = picture.x + (picture.w - kGlyph * std::max(characters, 0) * scale) / 2;
  n.text_y = n.bar.y + kPadRows * scale;
  return n;
}

std::vector<uint32_t> glyph_pixels(const std::vector<uint8_t>& rows, uint32_t lit, uint32_t unlit) {
  const size_t n = rows.size() / kGlyph;
  std::vector<uint32_t> pixels(n * kGlyph * kGlyph, unlit);
  for (size_t c = 0; c < n; ++c)
    for (int y = 0; y < kGlyph; ++y)
      for (int x = 0; x < kGlyph; ++x)
        if (rows[c * kGlyph + y] & (0x80 >> x)) pixels[(y * n + c) * kGlyph + x] = lit;
  return pixels;
}

}  // namespace host
