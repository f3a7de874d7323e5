// The sixteen graphics cursor shapes of the mouse module and their hot spots.
//
// Each shape is drawn below as 16 rows of 16 pixels and turned into the driver's two
// masks at compile time. The driver ANDs the screen mask into the picture and then XORs
// the cursor mask onto it, so every pixel is one of:
//   '.'  screen 1, cursor 0: the picture shows through
//   'o'  screen 0, cursor 0: black
//   '#'  screen 0, cursor 1: colour 15 (white)
//   'x'  screen 1, cursor 1: the picture inverted
// Words 0..15 of a shape are the screen-mask rows from the top, words 16..31 the
// cursor-mask rows; the highest bit of a word is the leftmost pixel.
#include <array>
#include <cstdint>

#include "devices/mouse.h"

namespace {

using art = std::array<const char*, 16>;
using masks = std::array<uint16_t, 32>;

// Reached only by a character outside ". o # x", which makes the table fail to compile.
void bad_cursor_pixel() {}

constexpr masks to_masks(const art& drawn) {
  masks m{};
  for (int row = 0; row < 16; ++row) {
    uint16_t screen = 0, cursor = 0;
    int col = 0;
    // cppcheck-suppress charLiteralWithCharPtrCompare ; drawn[row] is a row, drawn[row][col] a char
    for (; col < 16 && drawn[row][col] != '\0'; ++col) {
      const uint16_t bit = uint16_t(0x8000u >> col);
      switch (drawn[row][col]) {
        case '.':
          screen |= bit;
          break;
        case 'o':
          break;
        case '#':
          cursor |= bit;
          break;
        case 'x':
          screen |= bit;
          cursor |= bit;
          break;
        default:
          bad_cursor_pixel();
      }
    }
    // cppcheck-suppress charLiteralWithCharPtrCompare ; a char, as above
    if (col != 16 || drawn[row][16] != '\0') bad_cursor_pixel();  // every row 16 wide
    m[row] = screen;
    m[16 + row] = cursor;
  }
  return m;
}

constexpr art kArt[16] = {
    // 0: arrow, white outline, black inside (the default).
    art{"##..............", "#o#.............", "#oo#............", "#ooo#...........",
        "#oooo#..........", "#ooooo#.........", "#oooooo#........", "#ooooooo#.......",
        "#oooooooo#......", "#ooooo#####.....", "#oo#oo#.........", "#o#.#oo#........",
        "##..#oo#........", "#....#oo#.......", ".....#oo#.......", "......##........"},
    // 1: arrow, white with a black outline (the explorer screens).
    art{"oo..............", "o#o.............", "o##o............", "o###o...........",
        "o####o..........", "o#####o.........", "o######o........", "o#######o.......",
        "o########o......", "o#####ooooo.....", "o##o##o.........", "o#o.o##o........",
        "oo..o##o........", "o....o##o.......", ".....o##o.......", "......oo........"},
    // 2: thin cross-hair.
    art{"......ooo.......", "......o#o.......", "......o#o.......", "......o#o.......",
        "......o#o.......", "......ooo.......", "ooooo.....ooooo.", "o####..x..####o.",
        "ooooo.....ooooo.", "......ooo.......", "......o#o.......", "......o#o.......",
        "......o#o.......", "......o#o.......", "......ooo.......", "................"},
    // 3: thick cross.
    art{".....ooooo......", ".....o###o......", ".....o###o......", ".....o###o......",
        ".....o###o......", "oooooo###oooooo.", "o#############o.", "o#############o.",
        "o#############o.", "oooooo###oooooo.", ".....o###o......", ".....o###o......",
        ".....o###o......", ".....o###o......", ".....ooooo......", "................"},
    // 4: pencil, writing with its tip at the bottom left.
    art{"............ooo.", "...........o###o", "..........ooooo.", ".........o###o..",
        "........o###o...", ".......o###o....", "......o###o.....", ".....o###o......",
        "....o###o.......", "...o###o........", "..o###o.........", ".o###o..........",
        ".o##o...........", ".o#o............", ".oo.............", ".o.............."},
    // 5: upright pointed figure, its point just above the block.
    art{"........o.......", ".......o#o......", ".......o#o......", "......o###o.....",
        "......o###o.....", ".....o#####o....", ".....o#####o....", "....o#######o...",
        "....o#######o...", "...o#########o..", "...o#########o..", "..o###########o.",
        "..ooooo###ooooo.", "......o###o.....", "....ooo###ooo...", "....ooooooooo..."},
    // 6: text I-beam.
    art{"....ooooooo.....", "....o#####o.....", "....ooo#ooo.....", "......o#o.......",
        "......o#o.......", "......o#o.......", "......o#o.......", "......o#o.......",
        "......o#o.......", "......o#o.......", "......o#o.......", "......o#o.......",
        "....ooo#ooo.....", "....o#####o.....", "....ooooooo.....", "................"},
    // 7: I-beam with a cross-bar.
    art{"....ooooooo.....", "....o#####o.....", "....ooo#ooo.....", "......o#o.......",
        "......o#o.......", "......o#o.......", "......o#o.......", "....ooo#ooo.....",
        "....o#####o.....", "....ooo#ooo.....", "......o#o.......", "......o#o.......",
        "....ooo#ooo.....", "....o#####o.....", "....ooooooo.....", "................"},
    // 8: hand pointing right.
    art{"................", "................", "................", "................",
        "...oooooo.......", "..o######oooooo.", ".o#############o", ".o#############o",
        ".o######ooooooo.", ".o#####o#o......", ".o######o.......", ".o#####o#o......",
        ".o######o.......", "..o#####o.......", "...oooooo.......", "................"},
    // 9: diagonal striped pointer, its tip the top-left pixel (the menu).
    art{"ooo#............", "o##o#...........", "#o##o#......###.", ".#o##o#....#ooo#",
        "..#o##o#..#o##o#", "...#o##o##o##o#.", "....#o##o#o##o#.", "...##oo##oo##o#.",
        "..#oo##o##o##oo#", ".#o##o##o#####o#", "#o#o##o##o####o#", "#o##o##oo####o#.",
        ".#o##oo######o#.", "..#oo#######oo#.", "...#ooo######oo#", "....###oo######."},
    // 10: open hand.
    art{"....o.o.o.o.....", "...o#o#o#o#o....", "...o#o#o#o#o....", "...o#o#o#o#o....",
        "...o#o#o#o#o....", "...o#o#o#o#o.oo.", "...o#########o#o", "...o##########o.",
        "...o#########o..", "...o#########o..", "...o########o...", "....o#######o...",
        ".....o######o...", ".....o######o...", ".....oooooooo...", "................"},
    // 11: hourglass.
    art{".ooooooooooooo..", ".o###########o..", ".ooooooooooooo..", "..o#########o...",
        "...o#######o....", "....o#####o.....", ".....o###o......", "......o#o.......",
        ".....o###o......", "....o#####o.....", "...o#######o....", "..o#########o...",
        ".ooooooooooooo..", ".o###########o..", ".ooooooooooooo..", "................"},
    // 12: ring.
    art{".....ooooo......", "...oo#####oo....", "..oo#######oo...", ".oo##ooooo##oo..",
        ".o##oo...oo##o..", "o##oo.....oo##o.", "o##o.......o##o.", "o##o.......o##o.",
        "o##o.......o##o.", "o##oo.....oo##o.", ".o##oo...oo##o..", ".oo##ooooo##oo..",
        "..oo#######oo...", "...oo#####oo....", ".....ooooo......", "................"},
    // 13: tick, its point at the bottom.
    art{"................", "................", ".............ooo", "............oo#o",
        "...........oo##o", "...........o##o.", "..........o##o..", ".........o##oo..",
        "........o##oo...", "ooo....oo##o....", "o##o..oo##o.....", "o###o.o##o......",
        ".o###o##o.......", "..o####oo.......", "...o##oo........", "....ooo........."},
    // 14: arrow pointing left.
    art{"................", "......oo........", ".....o#o........", "....o##o........",
        "...o###o........", "..o####oooooooo.", ".o#############o", "o##############o",
        ".o#############o", "..o####oooooooo.", "...o###o........", "....o##o........",
        ".....o#o........", "......oo........", "................", "................"},
    // 15: question mark in a circle (also the slot that defineshape overwrites).
    art{"................", ".....ooooo......", "...ooo###ooo....", "..oo#######oo...",
        ".oo###ooo###oo..", ".o###o###o###o..", "oo#######o###oo.", "o#######o#####o.",
        "o######o######o.", "o######o######o.", "oo###########oo.", ".o#####o#####o..",
        ".oo#########oo..", "..oo#######oo...", "...ooo###ooo....", ".....ooooo......"},
};

constexpr auto kMasks = [] {
  std::array<masks, 16> all{};
  for (int s = 0; s < 16; ++s) all[s] = to_masks(kArt[s]);
  return all;
}();

}  // namespace

// The table is constant-initialised from the drawings (defineshape changes entry 15 at
// run time).
#define FR_WORDS8(s, i)                                                                           \
  kMasks[s][(i)], kMasks[s][(i) + 1], kMasks[s][(i) + 2], kMasks[s][(i) + 3], kMasks[s][(i) + 4], \
      kMasks[s][(i) + 5], kMasks[s][(i) + 6], kMasks[s][(i) + 7]
#define FR_SHAPE(s) \
  { FR_WORDS8(s, 0), FR_WORDS8(s, 8), FR_WORDS8(s, 16), FR_WORDS8(s, 24) }

constinit uint16_t cursorshapes[16][32] = {FR_SHAPE(0),  FR_SHAPE(1),  FR_SHAPE(2),  FR_SHAPE(3),
                                           FR_SHAPE(4),  FR_SHAPE(5),  FR_SHAPE(6),  FR_SHAPE(7),
                                           FR_SHAPE(8),  FR_SHAPE(9),  FR_SHAPE(10), FR_SHAPE(11),
                                           FR_SHAPE(12), FR_SHAPE(13), FR_SHAPE(14), FR_SHAPE(15)};

#undef FR_SHAPE
#undef FR_WORDS8

int16_t cursorhotspot[16][2] = {{0, 0},  {0, 0}, {7, 7}, {7, 7}, {1, 16}, {8, -1}, {7, 7}, {7, 8},
                                {15, 7}, {0, 0}, {8, 9}, {7, 7}, {7, 7},  {5, 15}, {0, 7}, {7, 8}};
