// The look shared by every screen picture: bevelled grey panels, black display wells
// for the numbers the program writes, small arrow and push buttons on the hot areas,
// the caption bar with its quit corner, and text helpers.
//
// Colours are entries of the start-up palette. The greys by brightness: 4 (26),
// 7 (30), 10 (45), 3 (48), 8 (51), 1 (55), 15 (63).
#pragma once

#include <initializer_list>
#include <string_view>

#include "shell/controls/controls.h"

namespace artwork {

enum colour : int {
  black = 0,
  silver = 1,
  blue = 2,
  grey = 3,
  shadow = 4,
  lime = 5,
  teal = 6,
  dusk = 7,
  pale = 8,
  rose = 9,
  ash = 10,
  red = 11,
  green = 12,
  gold = 13,
  maroon = 14,
  white = 15,
};

// The screen's background and the face of its panels.
constexpr int kDesk = dusk;
constexpr int kFace = grey;

// Filled box, corners included.
void fill(int l, int t, int r, int b, int c);
// A one-pixel outline on (l, t)-(r, b).
void outline(int l, int t, int r, int b, int c);
// A raised panel: face colour inside, light edges top and left, dark bottom and right,
// two pixels of bevel inside (l, t)-(r, b).
void raised(int l, int t, int r, int b, int c = kFace);
// A sunken frame of two pixels drawn just outside the box (l, t)-(r, b), which is left
// as it is.
void sunken(int l, int t, int r, int b);
// A black display well: the box painted black, with a sunken frame around it. Wells
// hold everything the program clears and writes, so they are never drawn over.
void well(int l, int t, int r, int b);
// A picture window: the rendered square (l, t)-(r, b) in `inside`, framed just outside.
void window(int l, int t, int r, int b, int inside = black);

// An arrow button drawn on a hot area: the rectangle's border lines form the bevel, the
// triangle lies inside, where a click counts.
void arrowup(const controls::rect& hot);
void arrowdown(const controls::rect& hot);
// A push button drawn on a hot area, with its label centred inside.
void button(const controls::rect& hot, std::string_view label);
// The caption bar across the top with the quit corner at its left end.
void captionbar(std::string_view title);

// Texts are UTF-8; they go through code page 860. y is the vertical middle of the text.
void text(int x, int y, std::string_view s, int c, int size = 1);
void centred(int cx, int y, std::string_view s, int c, int size = 1);
// Text with a one-pixel shadow to the lower right.
void embossed(int cx, int y, std::string_view s, int c, int shade, int size);
int width(std::string_view s, int size = 1);
// Lines of black text from (x, y) down, `pitch` pixels apart.
void paragraph(int x, int y, int pitch, std::initializer_list<const char*> lines);

}  // namespace artwork
