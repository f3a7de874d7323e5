// The Mandelbrot screen of the whole program, run headless: the fields as the entry
// draws them, the arrows with their bounds, and a rendering of a zoomed window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::read_dump;
using testsupport::read_words;
using testsupport::run_program;
using testsupport::scratch_dir;

// Where the fields show their values: the minus sign and the digits.
constexpr int kFieldY = 427;
std::string leftedge(const screen& s) {
  return text_at(s, 36, kFieldY, 1) + text_at(s, 43, kFieldY, 3);
}
std::string topedge(const screen& s) {
  return text_at(s, 109, kFieldY, 1) + text_at(s, 116, kFieldY, 3);
}
std::string hspan(const screen& s) { return text_at(s, 189, kFieldY, 3); }
std::string vspan(const screen& s) { return text_at(s, 261, kFieldY, 3); }
std::string step(const screen& s) { return text_at(s, 320, kFieldY, 2); }
std::string filenumber(const screen& s) { return text_at(s, 526, 303, 3); }

const std::string kCup = click(310, 421), kCdn = click(310, 430);
const std::string kSupp1 = click(575, 297), kSdwn1 = click(575, 306);

TEST(MandelbrotScreen, EntryFieldsAndArrowBounds) {
  const std::string dir = scratch_dir("mandscreen_fields");
  std::string script = enter_mandelbrot() + "dump entry.raw\n";
  const std::vector<std::string> up = {"04", "08", "16", "32", "64", "99", "99"};
  const std::vector<std::string> down = {"49", "24", "12", "06", "03", "01", "01"};
  for (size_t k = 0; k < up.size(); ++k) script += kCup + "dump up" + std::to_string(k) + ".raw\n";
  for (size_t k = 0; k < down.size(); ++k)
    script += kCdn + "dump down" + std::to_string(k) + ".raw\n";
  script += kSdwn1 + "dump file0.raw\n" + kSupp1 + "dump file1.raw\n" + kSdwn1 + kSdwn1 +
            "dump file2.raw\n";
  // The span arrow held down: 300 steps of about 150 ms bring the span to 0, where it stays.
  script += "move 170 431\nwait 20\ndown left\nwait 46000\nup left\nwait 300\ndump span0.raw\n" +
            click(170, 422) + "dump span1.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  const screen entry = read_dump(dir + "/entry.raw");
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(leftedge(entry), "-200");
  EXPECT_EQ(topedge(entry), "-150");
  EXPECT_EQ(hspan(entry), "300");
  EXPECT_EQ(vspan(entry), "300");
  EXPECT_EQ(step(entry), "02");
  EXPECT_EQ(filenumber(entry), "002");

  for (size_t k = 0; k < up.size(); ++k)
    EXPECT_EQ(step(read_dump(dir + "/up" + std::to_string(k) + ".raw")), up[k]) << k;
  for (size_t k = 0; k < down.size(); ++k)
    EXPECT_EQ(step(read_dump(dir + "/down" + std::to_string(k) + ".raw")), down[k]) << k;

  EXPECT_EQ(filenumber(read_dump(dir + "/file0.raw")), "002");
  EXPECT_EQ(filenumber(read_dump(dir + "/file1.raw")), "003");
  EXPECT_EQ(filenumber(read_dump(dir + "/file2.raw")), "002");

  const screen span0 = read_dump(dir + "/span0.raw"), span1 = read_dump(dir + "/span1.raw");
  EXPECT_EQ(hspan(span0), "000");
  EXPECT_EQ(vspan(span0), "000");
  EXPECT_EQ(hspan(span1), "001");
  EXPECT_EQ(vspan(span1), "001");

  // The click that opened the screen lay over the picture window; it rendered nothing.
  EXPECT_FALSE(std::filesystem::exists(dir + "/mand.2"));
}

TEST(MandelbrotScreen, RenderingAfterAZoomWritesTheZoomedWindow) {
  const std::string dir = scratch_dir("mandscreen_zoom");
  // Zoom, then the corners (151, 111) with the left and (251, 211) with the right
  // button, then a click into the picture window.
  const std::string script = enter_mandelbrot() + click(30, 392, 20, 500) + click(151, 111) +
                             "move 251 211\nwait 20\ndown right\nwait 20\nup right\nwait 600\n"
                             "dump zoomed.raw\n" +
                             click(250, 300, 20, 3000) + "dump rendered.raw\n";
  const auto r = run_program(dir, script + leave_and_end());
  EXPECT_EQ(r.exit_code, 0) << r.err;

  const screen zoomed = read_dump(dir + "/zoomed.raw");
  ASSERT_FALSE(zoomed.empty());
  EXPECT_EQ(step(zoomed), "01");
  EXPECT_EQ(text_at(zoomed, 43, kFieldY, 3), "150");
  EXPECT_EQ(topedge(zoomed), "-100");
  EXPECT_EQ(hspan(zoomed), "100");
  EXPECT_EQ(vspan(zoomed), "100");

  const std::vector<int16_t> words = read_words(dir + "/mand.2");
  ASSERT_EQ(words.size(), 5u + 90000u);
  EXPECT_EQ(std::vector<int16_t>(words.begin(), words.begin() + 5),
            (std::vector<int16_t>{1, -150, -100, 100, 100}));
  // The fields still show the zoomed window after the rendering.
  const screen rendered = read_dump(dir + "/rendered.raw");
  EXPECT_EQ(hspan(rendered), "100");
  EXPECT_EQ(step(rendered), "01");
}

}  // namespace
