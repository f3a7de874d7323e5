// The screen pictures the build draws: an independent PCX reader (Pillow) sees in them
// the same colour indices that LoadPCX puts on the screen, and every box the program
// clears and writes into is black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/pcx.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "shell/controls/controls.h"
#include "tests/support/fake_host.h"
#include "tests/support/program.h"

using controls::rect;

namespace hot = controls::hot;

namespace {

using testsupport::build_file;

const char* const kPictures[] = {"intro.pcx", "menu.pcx",  "vorndemo.pcx",
                                 "mand.pcx",  "julia.pcx", "verf.pcx"};

// The picture's indices as Pillow decodes them, once per picture; empty when it cannot.
const std::vector<uint8_t>& pillow_indices(const std::string& name) {
  static std::map<std::string, std::vector<uint8_t>> decoded;
  if (auto it = decoded.find(name); it != decoded.end()) return it->second;
  // Each test runs in a process of its own, at the same time as the others: one folder
  // per process.
  const std::string out =
      testsupport::scratch_dir("pictures-" + std::to_string(getpid()) + "-" + name) +
      "/indices.raw";
  const std::string python =
      std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string cmd = python + " " FRACTAIS_SOURCE_DIR "/tests/program/pcx_indices.py " +
                          build_file(name) + " " + out;
  std::vector<uint8_t>& d = decoded[name];
  if (std::system(cmd.c_str()) == 0) d = testsupport::read_dump(out);
  return d;
}

// The screen after LoadPCX of the picture, on a freshly reset adapter.
std::vector<uint8_t> loaded_indices(const std::string& name) {
  static testsupport::fake_host host;
  static bool booted = (platform::boot(host), true);
  (void)booted;
  vga::reset();
  InitPCX();
  LoadPCX(build_file(name).c_str());
  std::vector<uint8_t> screen(640 * 480);
  vga::compose(screen.data());
  return screen;
}

TEST(Pictures, IndependentReaderSeesWhatLoadPCXShows) {
  for (const char* name : kPictures) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& pillow = pillow_indices(name);
    ASSERT_EQ(pillow.size(), 640u * 480u) << "Pillow could not decode it";
    const std::vector<uint8_t> loaded = loaded_indices(name);
    EXPECT_TRUE(pillow == loaded);
    // A picture is more than a blank screen.
    int colours = 0;
    for (int c = 0; c < 16; ++c)
      colours += std::find(loaded.begin(), loaded.end(), c) != loaded.end();
    EXPECT_GE(colours, 4);
  }
}

// Boxes the program clears (or paints) and then writes into, corners included.
struct box {
  const char* picture;
  const char* what;
  int l, t, r, b;
};

const box kBlackBoxes[] = {
    {"menu.pcx", "hover text box", 5, 455, 630, 477},
    {"mand.pcx", "zoom messages", 150, 45, 430, 55},
    {"mand.pcx", "left edge", 35, 418, 79, 434},
    {"mand.pcx", "top edge", 108, 418, 153, 434},
    {"mand.pcx", "horizontal span", 181, 418, 225, 434},
    {"mand.pcx", "vertical span", 253, 418, 297, 434},
    {"mand.pcx", "step (the zoom clears from x 319)", 319, 418, 334, 433},
    {"mand.pcx", "file number", 519, 294, 563, 310},
    {"julia.pcx", "zoom messages", 40, 45, 230, 55},
    {"julia.pcx", "c line entry text, from x 320", 320, 45, 630, 55},
    {"julia.pcx", "map strip", 335, 370, 600, 390},
    {"julia.pcx", "left edge", 35, 418, 79, 434},
    {"julia.pcx", "top edge", 108, 418, 153, 434},
    {"julia.pcx", "side", 181, 418, 225, 434},
    {"julia.pcx", "step", 279, 418, 296, 433},
    {"julia.pcx", "file number", 415, 419, 457, 433},
    {"verf.pcx", "Mandelbrot file's row", 18, 370, 310, 390},
    {"verf.pcx", "Julia file's row", 335, 370, 600, 390},
    {"verf.pcx", "c line, from x 327", 327, 30, 600, 50},
    {"verf.pcx", "Mandelbrot file number", 65, 421, 110, 437},
    {"verf.pcx", "Julia file number", 194, 422, 238, 438},
};

TEST(Pictures, BoxesTheProgramWritesIntoAreBlack) {
  for (const box& k : kBlackBoxes) {
    SCOPED_TRACE(std::string(k.picture) + ": " + k.what);
    const std::vector<uint8_t>& screen = pillow_indices(k.picture);
    ASSERT_EQ(screen.size(), 640u * 480u);
    int lit = 0;
    for (int y = k.t; y <= k.b; ++y)
      for (int x = k.l; x <= k.r; ++x) lit += screen[y * 640 + x] != 0;
    EXPECT_EQ(lit, 0);
  }
}

// Hot areas a user must find: inside each (border lines excluded, where a click counts)
// the picture shows a mark, black on a lighter key.
struct mark {
  const char* picture;
  const char* what;
  const rect& hot;
};

const mark kMarks[] = {
    {"menu.pcx", "quit", hot::quit},   {"menu.pcx", "demo", hot::demo},
    {"mand.pcx", "quit", hot::quit},   {"mand.pcx", "xup", hot::xup},
    {"mand.pcx", "xdn", hot::xdn},     {"mand.pcx", "yup", hot::yup},
    {"mand.pcx", "ydn", hot::ydn},     {"mand.pcx", "ddup", hot::ddup},
    {"mand.pcx", "ddn", hot::ddn},     {"mand.pcx", "supp1", hot::supp1},
    {"mand.pcx", "sdwn1", hot::sdwn1}, {"mand.pcx", "cup", hot::cup},
    {"mand.pcx", "cdn", hot::cdn},     {"mand.pcx", "Zoom", hot::Zoom},
    {"julia.pcx", "quit", hot::quit},  {"julia.pcx", "xup", hot::xup},
    {"julia.pcx", "xdn", hot::xdn},    {"julia.pcx", "yup", hot::yup},
    {"julia.pcx", "ydn", hot::ydn},    {"julia.pcx", "ddup", hot::ddup},
    {"julia.pcx", "ddn", hot::ddn},    {"julia.pcx", "cupp", hot::cupp},
    {"julia.pcx", "cdnn", hot::cdnn},  {"julia.pcx", "supp", hot::supp},
    {"julia.pcx", "sdwn", hot::sdwn},  {"julia.pcx", "Zoom", hot::Zoom},
    {"verf.pcx", "quit", hot::quit},   {"verf.pcx", "uup", hot::uup},
    {"verf.pcx", "udw", hot::udw},     {"verf.pcx", "d2p", hot::d2p},
    {"verf.pcx", "ddw", hot::ddw},
};

TEST(Pictures, EveryKeyShowsItsMarkInsideItsHotArea) {
  for (const mark& m : kMarks) {
    SCOPED_TRACE(std::string(m.picture) + ": " + m.what);
    const std::vector<uint8_t>& screen = pillow_indices(m.picture);
    ASSERT_EQ(screen.size(), 640u * 480u);
    int ink = 0, key = 0;
    for (int y = m.hot.yt + 1; y < m.hot.yb; ++y)
      for (int x = m.hot.xl + 1; x < m.hot.xr; ++x) (screen[y * 640 + x] == 0 ? ink : key)++;
    EXPECT_GT(ink, 0);
    EXPECT_GT(key, ink);
  }
}

// The map of the Julia screen: a Mandelbrot file of the start window at step 1, whose
// column i, row j is the point (i - 200) / 100 + (j - 150) / 100 i.
TEST(SuppliedMap, IsTheMandelbrotStartWindowAtStepOne) {
  const std::vector<int16_t> w = testsupport::read_words(build_file("julia.dem"));
  ASSERT_EQ(w.size(), 5u + 300u * 300u);
  EXPECT_EQ(std::vector<int16_t>(w.begin(), w.begin() + 5),
            (std::vector<int16_t>{1, -200, -150, 300, 300}));
  auto count = [&](int i, int j) { return w[5 + i * 300 + j]; };
  EXPECT_EQ(count(200, 150), 101);  // c = 0, inside
  EXPECT_EQ(count(0, 0), 1);        // c = -2 - 1.5i, |c| > 2
  EXPECT_EQ(count(100, 150), 101);  // c = -1, the period-2 bulb
  EXPECT_EQ(count(299, 150), 3);    // c = 0.99: 0.99, 1.97, 4.87
}

// A copy of the program beside which two pictures are missing: each is reported once
// in the run, however often it is asked for (two demo clicks, two visits of the screen).
TEST(Pictures, AMissingPictureIsReportedOncePerRun) {
  namespace fs = std::filesystem;
  const std::string bin = testsupport::scratch_dir("pictures_missing_bin");
  const std::string dir = testsupport::scratch_dir("pictures_missing");
  fs::copy_file(FRACTAIS_EXE, bin + "/fractais");
  for (const char* name : {"intro.pcx", "menu.pcx", "julia.pcx", "verf.pcx", "julia.dem"})
    fs::copy_file(build_file(name), bin + "/" + name);
  const std::string demo = "move 30 420\nwait 20\ndown left\nwait 40\nup left\nwait 300\n";
  const std::string mand =
      "move 190 144\nwait 20\ndown left\nwait 40\nup left\nwait 300\n"
      "move 7 5\nwait 20\ndown left\nwait 40\nup left\nwait 300\n";
  const auto r = testsupport::run_program(bin + "/fractais", dir,
                                          "wait 2100\n" + demo + demo + mand + mand +
                                              "move 7 5\nwait 20\ndown left\nwait 40\nup left\n",
                                          [] {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "fractais: picture not found: vorndemo.pcx\n"
            "fractais: picture not found: mand.pcx\n");
}

}  // namespace
