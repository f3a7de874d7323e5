// The 8 x 8 font drawn through outtextxy: every glyph at size 3 in a 16 x 16 sheet, which
// is also saved as font_sheet.png in the build folder to be looked at, and the texts of
// the screens at size 1 (font_text.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devices/graphics.h"
#include "host/screen_files.h"
#include "platform/cp860.h"
#include "platform/font8x8.h"
#include "tests/devices/graphics_screen.h"

namespace {

constexpr int kPitch = 30;  // sheet cell: 24 pixels of glyph and a gap of 6
constexpr int kSize = 3;
constexpr int kInk = 15, kPaper = 8;

class FontSheet : public GraphicsScreen {
 protected:
  void save(const char* name) {
    std::string error;
    const std::string path = std::string(FRACTAIS_BUILD_DIR) + "/" + name;
    ASSERT_TRUE(host::save_shot(*h.source(), path, &error)) << error;
  }
};

bool lit(unsigned char code, int row, int col) { return font8x8::glyph(code)[row] & (0x80 >> col); }

TEST_F(FontSheet, EveryGlyphIsDrawnInBlocksOfTheTextSize) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, kSize);
  setcolor(kInk);
  setfillstyle(SOLID_FILL, kPaper);
  for (int code = 0; code < 256; ++code) {
    const int x = (code % 16) * kPitch, y = (code / 16) * kPitch;
    bar(x, y, x + 8 * kSize - 1, y + 8 * kSize - 1);
    const char text[2] = {char(code), 0};
    outtextxy(x, y, code == 0 ? "" : text);
  }
  save("font_sheet.png");

  for (int code = 1; code < 256; ++code) {
    const int x0 = (code % 16) * kPitch, y0 = (code / 16) * kPitch;
    for (int y = 0; y < 8 * kSize; ++y) {
      for (int x = 0; x < 8 * kSize; ++x) {
        const int want = lit(code, y / kSize, x / kSize) ? kInk : kPaper;
        ASSERT_EQ(int(getpixel(x0 + x, y0 + y)), want)
            << "glyph " << code << " at " << x << "," << y;
      }
    }
  }
}

// A glyph that is blank or the same as another one would make a text unreadable.
TEST(Font, PrintableGlyphsAreDrawnAndAllDifferent) {
  std::set<std::vector<uint8_t>> seen;
  for (int code = 33; code < 255; ++code) {
    const uint8_t* rows = font8x8::glyph(code);
    std::vector<uint8_t> picture(rows, rows + 8);
    EXPECT_NE(picture, std::vector<uint8_t>(8, 0)) << "blank glyph " << code;
    EXPECT_TRUE(seen.insert(picture).second) << "glyph " << code << " repeats another";
  }
  for (int code : {32, 255}) {
    for (int row = 0; row < 8; ++row) EXPECT_EQ(font8x8::glyph(code)[row], 0) << code;
  }
}

// The pixels of the cells of `bytes` drawn at size `size` with the top of the cells at
// `top`, from x `left` on, that differ from the glyphs in `ink` on a black screen.
int wrong_text_pixels(const std::string& bytes, int left, int top, int size, int ink) {
  int wrong = 0;
  for (size_t k = 0; k < bytes.size(); ++k) {
    const unsigned char code = static_cast<unsigned char>(bytes[k]);
    const int x0 = left + int(k) * 8 * size;
    for (int y = 0; y < 8 * size; ++y)
      for (int x = 0; x < 8 * size; ++x)
        wrong += int(getpixel(x0 + x, top + y)) != (lit(code, y / size, x / size) ? ink : 0);
  }
  return wrong;
}

// Characters of a UTF-8 text (bytes that do not continue a character).
size_t characters(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The texts of the screens, left-justified and vertically centred as the screens draw
// them: every character is in the code page (one byte, no '?' standing in for it) and
// every pixel of its cell is the glyph's.
TEST_F(FontSheet, ScreenTexts) {
  const char* texts[] = {
      "Explorador de Fractais",
      "Botão esquerdo do rato.",
      "Botão direito do rato.",
      "Seleccção feita pelo utilizador.",
      "⌂X: 300   ⌂Y: 300   -200 -150",
      "ÇüéâãàÁçêÊèÍÔìÃÂÉÀÈôõòÚùÌÕÜÓ",
      "áíóúñÑªº¿Ò¬½¼¡«»",
      "The quick brown fox jumps over the lazy dog 0123456789",
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG !?.,;:",
      "Informação: não há ficheiro; saída às 10h. «Fim»",
      "╔══╦══╗ ┌──┬──┐ ░▒▓█▄▌▐▀ αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■",
  };
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  setcolor(13);
  struct drawn {
    std::string bytes;
    int top, size;
  };
  std::vector<drawn> all;
  int y = 12;
  for (const char* text : texts) {
    const std::string bytes = cp860(text);
    EXPECT_EQ(bytes.size(), characters(text)) << text;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '?'),
              std::count(text, text + std::strlen(text), '?'))
        << text;
    outtextxy(8, y, bytes.c_str());
    all.push_back({bytes, y - 4, 1});
    y += 14;
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(8, y + 20, cp860("Explorador de Fractais").c_str());
  all.push_back({cp860("Explorador de Fractais"), y + 20 - 8, 2});
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
  outtextxy(8, y + 70, cp860("Fractais ção").c_str());
  all.push_back({cp860("Fractais ção"), y + 70 - 16, 4});
  save("font_text.png");

  for (const drawn& d : all)
    EXPECT_EQ(wrong_text_pixels(d.bytes, 8, d.top, d.size, 13), 0) << d.bytes;
}

}  // namespace
