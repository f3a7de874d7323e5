// The renderers as the screens run them: files, pixels, beeps, aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "devices/graphics.h"
#include "render/bands.h"
#include "render/render.h"
#include "shell/controls/controls.h"
#include "tests/render/reference.h"
#include "tests/render/rig.h"

using controls::juliaconstant;
using controls::kJuliaCorner;
using controls::kMandCorner;
using controls::point;

namespace {

using testsupport::read_words;

// The quotient is taken in long double and rounded once to float, as reference::julia<long double>
// does with cr100 and ci100, so renderer and reference start from the same c.
juliaconstant constant(int16_t cr100, int16_t ci100) {
  return {cr100, ci100, static_cast<float>(cr100 / 100.0L), static_cast<float>(ci100 / 100.0L)};
}

// Every computed point of the file drawn at corner + (i, j) in its band.
void expect_drawn(const std::vector<int16_t>& counts, int rr, point corner) {
  // p walks the counts in file order: i, the column on screen, is the outer loop and j, the row,
  // the inner one, as in reference.h. Mismatches are added up and tested once, so a wrong picture
  // gives one failure instead of up to 22,500 at step 2.
  size_t p = 0;
  int wrong = 0;
  for (int i = 0; i < 300; i += rr)
    for (int j = 0; j < 300; j += rr, ++p)
      wrong += static_cast<int>(getpixel(corner.x + i, corner.y + j)) != bandcolour(counts[p]);
  EXPECT_EQ(wrong, 0);
}

// The head is taken by value, so a header can be passed as a braced list and the caller's vectors
// stay as they are.
std::vector<int16_t> concat(std::vector<int16_t> head, const std::vector<int16_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(Mandelbrot, StartWindowAtStep2MatchesTheReferenceWordForWord) {
  auto& h = rig::machine();
  rig::in_scratch dir("render-mandel-step2");
  // Any colour but 13 would do: the check at the end then shows that the renderer itself set 13.
  setcolor(4);
  // At step 2 the computed columns are 0, 2, 4 and so on, so column 1 belongs to no count.
  const int between_x = kMandCorner.x + 1, between_y = kMandCorner.y;
  putpixel(between_x, between_y, 7);  // between computed points: must keep its colour
  mandelbrot(-200, -150, 300, 300, 2, 2);

  auto expected = reference::mandel(-200, -150, 300, 300, 2);
  // Five header words come first: the step, then the four window values. The 150 × 150 counts
  // follow.
  EXPECT_EQ(read_words("mand.2"), concat({2, -200, -150, 300, 300}, expected));
  expect_drawn(expected, 2, kMandCorner);
  EXPECT_EQ(getpixel(between_x, between_y), 7u);
  EXPECT_EQ(getcolor(), 13);
  // Closed, then the cursor shown, then 100 ms of 1000 Hz.
  EXPECT_EQ(h.tones, (std::vector<std::string>{"sound 1000", "nosound"}));
  EXPECT_EQ(h.cursor_shown_at_tone, std::vector<bool>{true});
  EXPECT_EQ(h.tone_length_ms, 100u);
  EXPECT_EQ(int33::state().show_counter, 0);
}

TEST(Julia, WholeFilesMatchTheReference) {
  const struct {
    int16_t cr100, ci100;
    // The four words that hold c: for each part a flag, 1 when it is zero or positive and 0 when
    // negative, then its absolute value. So -75 and 10 become 0, 75, 1, 10.
    std::vector<int16_t> header;
  } cases[] = {
      {0, 0, {1, 0, 1, 0}},
      {-75, 10, {0, 75, 1, 10}},
      {30, -45, {1, 30, 0, 45}},
  };
  for (const auto& c : cases) {
    auto& h = rig::machine();
    rig::in_scratch dir("render-julia");
    // x4 is not the renderer's business: the last word repeats x3.
    julia(-200, -200, 400, 2, 2, constant(c.cr100, c.ci100));
    auto expected = reference::julia(-200, -200, 400, 2, c.cr100, c.ci100);
    auto header = concat(c.header, {2, -200, -200, 400, 400});
    EXPECT_EQ(read_words("julia.2"), concat(header, expected)) << c.cr100 << " " << c.ci100;
    expect_drawn(expected, 2, kJuliaCorner);
    // 50 ms of 1000 Hz, while the cursor is still hidden.
    EXPECT_EQ(h.cursor_shown_at_tone, std::vector<bool>{false});
    EXPECT_EQ(h.tone_length_ms, 50u);
    EXPECT_EQ(int33::state().show_counter, 0);
  }
}

TEST(Renderers, FileLengthsFollowTheStep) {
  const struct {
    int16_t rr;
    // A side has 300 / step points, rounded up, and each count takes 2 bytes. Step 64 gives 5 × 5
    // counts and 5 header words, 60 bytes; Julia's header has 9 words, hence 8 bytes more
    // throughout.
    uintmax_t mand_bytes, julia_bytes;
    int16_t header_rr;
  } cases[] = {
      {1, 180010, 180018, 1}, {2, 45010, 45018, 2},   {64, 60, 68, 64},
      {99, 42, 50, 99},       {0, 180010, 180018, 1},  // a step below 1 renders (and records) step 1
  };
  for (const auto& c : cases) {
    rig::machine();
    rig::in_scratch dir("render-lengths");
    mandelbrot(-200, -150, 300, 300, c.rr, 17);
    julia(-200, -200, 400, c.rr, 123, constant(0, 0));
    EXPECT_EQ(std::filesystem::file_size("mand.17"), c.mand_bytes) << c.rr;
    EXPECT_EQ(std::filesystem::file_size("julia.123"), c.julia_bytes) << c.rr;
    EXPECT_EQ(read_words("mand.17").at(0), c.header_rr);
    // The step is word 4 here, as the words of c stand before it.
    EXPECT_EQ(read_words("julia.123").at(4), c.header_rr);
  }
}

TEST(Renderers, AFileNumberBeyond999WritesNoFile) {
  for (const int16_t number : {int16_t{1000}, int16_t{1234}, int16_t{32767}}) {
    auto& h = rig::machine();
    rig::in_scratch dir("render-no-name");
    mandelbrot(-200, -150, 300, 300, 64, number);
    julia(-200, -200, 400, 64, number, constant(0, 0));
    EXPECT_TRUE(std::filesystem::is_empty(dir.dir())) << number;
    // Drawn all the same, but no beep says "saved".
    expect_drawn(reference::mandel(-200, -150, 300, 300, 64), 64, kMandCorner);
    expect_drawn(reference::julia(-200, -200, 400, 64, 0, 0), 64, kJuliaCorner);
    EXPECT_EQ(h.tones, std::vector<std::string>{});
    const std::string n = std::to_string(number);
    // One notice for each renderer, in the order of the calls.
    EXPECT_EQ(h.notices,
              (std::vector<std::string>{
                  "mand." + n + " não foi guardado: número de ficheiro fora de 0 a 999",
                  "julia." + n + " não foi guardado: número de ficheiro fora de 0 a 999"}));
  }
}

TEST(Renderers, RightButtonHeldAtTheStartStopsAfterTheFirstPoint) {
  auto& h = rig::machine();
  rig::in_scratch dir("render-abort");
  h.move(200, 100);
  h.press(1);
  setcolor(4);
  const int x = kJuliaCorner.x, y = kJuliaCorner.y;
  // Marks the first point and its neighbours. At step 2 the point at dy = 2 is the next one
  // computed, so its mark survives only if the renderer stops in time.
  for (int dy : {-2, -1, 0, 2}) putpixel(x, y + dy, 7);
  const std::optional<mousestop> stop = julia(-200, -200, 400, 2, 2, constant(0, 0));
  // Header and one count, drawn at the first point only; the status was read and is given
  // back for the screen.
  EXPECT_EQ(read_words("julia.2"), (std::vector<int16_t>{1, 0, 1, 0, 2, -200, -200, 400, 400, 1}));
  EXPECT_EQ(getpixel(x, y), 2u);
  EXPECT_EQ(getpixel(x, y + 2), 7u);
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->mp.x, 200);
  EXPECT_EQ(stop->mp.y, 100);
  EXPECT_EQ(stop->b, 2);
  EXPECT_EQ(h.tones.size(), 2u);  // announced like a complete file

  // The button is still down, so this renderer stops at its first point as well: (-2, -1.5) has
  // the squared length 6.25, again count 1.
  EXPECT_TRUE(mandelbrot(-200, -150, 300, 300, 2, 2).has_value());
  EXPECT_EQ(read_words("mand.2"), (std::vector<int16_t>{2, -200, -150, 300, 300, 1}));
  EXPECT_EQ(getcolor(), 13);
}

TEST(Renderers, AFileThatCannotBeCreatedStillDrawsButWritesAndBeepsNothing) {
  auto& h = rig::machine();
  rig::in_scratch dir("render-nofile");
  // A folder under the file's name makes the creation fail even for root, which taking away write
  // permission would not.
  std::filesystem::create_directory("mand.2");
  std::filesystem::create_directory("julia.2");
  mandelbrot(-200, -150, 300, 300, 4, 2);
  expect_drawn(reference::mandel(-200, -150, 300, 300, 4), 4, kMandCorner);
  julia(-200, -200, 400, 4, 2, constant(-75, 10));
  expect_drawn(reference::julia(-200, -200, 400, 4, -75, 10), 4, kJuliaCorner);
  EXPECT_TRUE(std::filesystem::is_directory("mand.2"));
  EXPECT_TRUE(h.tones.empty());
  EXPECT_EQ(int33::state().show_counter, 0);
}

}  // namespace
