// fractais-tool run from the command line: its files against those the program writes
// for the same values, its pictures against what the viewer and the loader show, and
// every refusal with its message, exit code 2 and no output left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "files/pcx.h"
#include "host/host.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "render/kernel.h"
#include "shell/startup.h"
#include "tests/program/screen_checks.h"
#include "tests/support/fake_host.h"
#include "tests/support/program.h"
#include "tests/tool/tool_run.h"

namespace {

namespace fs = std::filesystem;
using screenchecks::click;
using testsupport::read_bytes;
using testsupport::read_png;
using testsupport::rgb_picture;
using tooltest::result;
using tooltest::tool;

// A case that draws pictures: skipped, naming the kernel, under a FRACTAIS_KERNEL this CPU
// does not run (the tool would refuse every picture).
class ToolImage : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from this function alone, so a fixture that overrides SetUp has to call
  // this one and then ask IsSkipped() before it does more.
  void SetUp() override {
    if (const std::string no = kernel::refused(); !no.empty()) GTEST_SKIP() << no;
  }
};

// A scratch folder of the case's own: the cases run once for each kernel may run at once.
std::string scratch_dir(const std::string& name) {
  // With the variable unset or empty the folder keeps its plain name; otherwise the chosen
  // kernel's name follows a dot, so the same case running under another kernel gets a different
  // folder.
  const char* asked = std::getenv(kernel::kChoice);
  return testsupport::scratch_dir(asked && *asked ? name + "." + kernel::chosen() : name);
}

// The files the headless program writes: the Mandelbrot start window at steps 2 and 1
// (mand.2, mand.3), the viewer showing mand.2 (viewer.png), and a Julia set for a
// constant picked on the map at steps 2 and 1 (julia.2, julia.3). Each test makes its own,
// as the tests may run at once.
class ProgramFiles : public ToolImage {
 protected:
  void SetUp() override {
    ToolImage::SetUp();
    // The skip ended just the base SetUp; without this return the program would still be run for a
    // case that is not going to use its files.
    if (IsSkipped()) return;
    // The running test's name goes into the folder's name, which keeps two tests of this fixture
    // from writing into each other's files.
    dir_ = scratch_dir(std::string("tool_program_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Each of these clicks is used twice in the script, once before and once after the step is
    // changed from 2 to 1.
    const std::string render_mand = click(250, 300, 20, 3000),
                      render_julia = click(160, 213, 20, 3000);
    // The order matters: the viewer is entered after the Mandelbrot files are written, since it
    // shows one of them. Before the shot the pointer moves to 600 460, well clear of the area from
    // 10 63 to 308 361 that is later compared pixel by pixel.
    const std::string script =
        screenchecks::enter_mandelbrot() + render_mand + click(310, 430) + click(575, 297) +
        render_mand + screenchecks::leave_screen() + screenchecks::enter_viewer() +
        click(120, 425) + click(120, 425) + click(150, 200, 20, 500) +
        "move 600 460\nwait 50\nshot viewer.png\n" + screenchecks::leave_screen() +
        screenchecks::enter_julia() + click(400, 250, 50, 100) + render_julia + click(268, 430) +
        click(471, 421) + render_julia + screenchecks::leave_and_end();
    const auto r = testsupport::run_program(dir_, script);
    // A fatal failure in SetUp keeps the test body from running, so no test compares the tool with
    // the files of a failed run.
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  // The tests pass this path to a tool that runs in another folder, so dir_ has to be absolute.
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // Stays empty in a skipped case.
  std::string dir_;
};

// Compares whole files, header and points. The windows are typed in as the program's start
// windows, but c comes from a click on the map, so it is read back from the program's own file and
// handed to the tool.
TEST_F(ProgramFiles, RenderWritesTheProgramsBytes) {
  // c as the program stored it: sign words and magnitudes.
  const std::vector<int16_t> h = testsupport::read_words(file("julia.2"));
  // Nine words are a whole Julia header: a sign word and a magnitude for each part of c, the step,
  // the left and top edges and the two spans. Fewer would put the reads below out of range.
  ASSERT_GE(h.size(), 9u);
  // A sign word of 0 means minus: the words 0 75 1 10 give "-75" and "10", in hundredths, as --c
  // takes them.
  const std::string cr = std::to_string(h[0] == 0 ? -h[1] : h[1]);
  const std::string ci = std::to_string(h[2] == 0 ? -h[3] : h[3]);
  // The joined text is "00" just when both parts are zero. Such a c would hide a lost sign or
  // swapped parts, so the comparison would prove little.
  ASSERT_NE(cr + ci, "00") << "the pick gave c = 0";

  const std::string dir = scratch_dir("tool_render");
  struct rendering {
    // The output's name has to stand last: the loop below finds the file to read with args.back().
    std::vector<std::string> args;
    std::string program_file;
  };
  const std::vector<rendering> cases = {
      {{"render", "mand", "-200", "-150", "300", "--step", "2", "-o", "m2"}, "mand.2"},
      {{"render", "mand", "-200", "-150", "300", "--step", "1", "-o", "m1"}, "mand.3"},
      {{"render", "julia", "-200", "-200", "400", "--c", cr, ci, "--step", "2", "-o", "j2"},
       "julia.2"},
      {{"render", "julia", "-200", "-200", "400", "--c", cr, ci, "--step", "1", "-o", "j1"},
       "julia.3"},
  };
  for (const rendering& c : cases) {
    const result r = tool(dir, c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto expected = read_bytes(file(c.program_file));
    // Without this, an empty file from the program would match an empty one from the tool.
    ASSERT_FALSE(expected.empty()) << c.program_file;
    EXPECT_EQ(read_bytes(dir + "/" + c.args.back()), expected) << c.program_file;
  }
  // Only the outputs are left: no private folder, no temporary name.
  std::set<std::string> left;
  // The tool's captured output lies beside this folder, not in it, so it does not show up among
  // the names.
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"m1", "m2", "j1", "j2"}));
}

// A step counts pixels of a 300 by 300 window whatever its span: step 2 gives 150 points a side
// for the Mandelbrot span of 300 and for the Julia span of 400 alike. At step 1 there is a point
// for each pixel, so image at 300x300 must draw what png makes of the stored points.
TEST_F(ProgramFiles, ImageAtScreenSizeIsThePngOfTheStepOneFile) {
  const std::vector<int16_t> h = testsupport::read_words(file("julia.3"));
  ASSERT_GE(h.size(), 9u);
  const std::string cr = std::to_string(h[0] == 0 ? -h[1] : h[1]);
  const std::string ci = std::to_string(h[2] == 0 ? -h[3] : h[3]);
  const std::string dir = scratch_dir("tool_image");
  ASSERT_EQ(tool(dir, {"png", file("mand.3"), "-o", "m.png"}).code, 0);
  ASSERT_EQ(tool(dir, {"png", file("julia.3"), "-o", "j.png"}).code, 0);
  ASSERT_EQ(
      tool(dir, {"image", "mand", "-200", "-150", "300", "--size", "300x300", "-o", "mi.png"}).code,
      0);
  // Drawn with three threads, so the match with the stored file also covers rows computed side by
  // side.
  ASSERT_EQ(tool(dir, {"image", "julia", "-200", "-200", "400", "--c", cr, ci, "--size", "300x300",
                       "--threads", "3", "-o", "ji.png"})
                .code,
            0);
  const rgb_picture m = read_png(dir + "/m.png"), j = read_png(dir + "/j.png");
  ASSERT_EQ(m.width, 300u);
  EXPECT_EQ(read_png(dir + "/mi.png").rgb, m.rgb);
  EXPECT_EQ(read_png(dir + "/ji.png").rgb, j.rgb);
}

TEST_F(ToolImage, ThreadsAndSamplesGiveTheSamePicture) {
  // A window on the set's boundary, rows shared out among 1, 2 and 7 threads; with 2 × 2
  // samples a pixel, the average of the picture twice as large at one sample.
  const std::string dir = scratch_dir("tool_threads");
  const std::vector<std::string> view = {"image", "mand", "-80", "10", "40"};
  // Adds the varying options to the common view, runs the tool and returns the decoded picture. It
  // checks with EXPECT because the ASSERT macros cannot stand in a function that returns a value.
  auto make = [&](const std::string& size, const std::string& aa, const std::string& threads,
                  const std::string& out) {
    std::vector<std::string> a = view;
    for (const char* s : {"--size", size.c_str(), "--aa", aa.c_str(), "--threads", threads.c_str(),
                          "-o", out.c_str()})
      a.push_back(s);
    const result r = tool(dir, a);
    EXPECT_EQ(r.code, 0) << r.err;
    return read_png(dir + "/" + out);
  };
  // 131 rows divide evenly by neither 2 nor 7, so the threads cannot all get equal shares of the
  // picture.
  const rgb_picture one = make("257x131", "2", "1", "one.png");
  ASSERT_EQ(one.width, 257u);
  ASSERT_EQ(one.height, 131u);
  EXPECT_EQ(make("257x131", "2", "2", "two.png").rgb, one.rgb);
  EXPECT_EQ(make("257x131", "2", "7", "seven.png").rgb, one.rgb);

  const rgb_picture big = make("514x262", "1", "7", "big.png");
  ASSERT_EQ(big.width, 514u);
  // Mismatches are counted and checked once at the end: a wrong picture then gives one failure,
  // not up to 257 x 131 x 3 = 101001 of them.
  int differing = 0;
  for (unsigned y = 0; y < one.height; ++y)
    for (unsigned x = 0; x < one.width; ++x)
      for (int c = 0; c < 3; ++c) {
        unsigned sum = 0;
        // Sample s of pixel (x, y) is one pixel of the doubled picture, s % 2 picking the column
        // and s / 2 the row: for pixel (3, 5) these are (6, 10), (7, 10), (6, 11) and (7, 11).
        for (unsigned s = 0; s < 4; ++s) sum += big.at(2 * x + s % 2, 2 * y + s / 2)[c];
        // Adding 2 before dividing by 4 rounds to the nearest value, halves upwards: a sum of 9
        // gives 2 and a sum of 10 gives 3. Each channel is averaged by itself.
        differing += one.at(x, y)[c] != (sum + 2) / 4;
      }
  EXPECT_EQ(differing, 0);
}

// The pixels of pictures of many shapes (a single pixel, odd widths, heights on either
// side of the 32-row bands, every sample count, one thread and several), pinned by a
// hash of their decoded RGB as the earlier libpng writer made them; without --aa the
// file is a 4-bit palette PNG, with it RGB.
TEST_F(ToolImage, PixelsOfEveryShapeAsBefore) {
  // The arguments leave out the command and the output, which the loop adds around them. The hash
  // belongs to the exact window, size and sample count, so changing one of these calls for a new
  // hash; the thread count must not affect it.
  struct shape {
    std::vector<std::string> args;
    uint64_t hash;
  };
  const std::vector<shape> shapes = {
      {{"mand", "-200", "-150", "300", "--size", "1x1"}, 0xd94c37186c0dbb96},
      {{"mand", "-200", "-150", "300", "--size", "3x2"}, 0x455b73f634e44856},
      {{"mand", "-80", "10", "40", "--size", "257x33", "--threads", "4"}, 0x52871554b3dda9bb},
      {{"mand", "-80", "10", "40", "--size", "64x64"}, 0x99a42f61546ab738},
      {{"mand", "-200", "-150", "300", "--size", "1001x65", "--threads", "3"}, 0xd73b499104a8710e},
      {{"mand", "-80", "10", "40", "--size", "31x97", "--aa", "2", "--threads", "5"},
       0x653dfba7d213a9b9},
      {{"mand", "-200", "-150", "300", "--size", "100x65", "--aa", "3", "--threads", "1"},
       0xf7fc501f8a338641},
      {{"julia", "-200", "-200", "400", "--c", "-75", "10", "--size", "123x45", "--threads", "2"},
       0xaa04e601b1bc3412},
      {{"julia", "-200", "-113", "400", "--c", "-75", "10", "--size", "190x107", "--aa", "4"},
       0x62ec2e055d4e6b5e},
  };
  const std::string dir = scratch_dir("tool_shapes");
  for (const shape& s : shapes) {
    std::vector<std::string> args = {"image"};
    args.insert(args.end(), s.args.begin(), s.args.end());
    args.insert(args.end(), {"-o", "out.png"});
    const result r = tool(dir, args);
    ASSERT_EQ(r.code, 0) << r.err;
    const rgb_picture p = read_png(dir + "/out.png");
    ASSERT_FALSE(p.rgb.empty()) << args[6];
    // Each byte is xored in before the multiplication, which wraps modulo 2^64; the other order
    // would give different hashes. The hash runs over decoded pixels, so another compression of
    // the same picture keeps it. Width and height do not enter it.
    uint64_t hash = 0xcbf29ce484222325;  // FNV-1a
    for (uint8_t b : p.rgb) hash = (hash ^ b) * 0x100000001b3;
    EXPECT_EQ(hash, s.hash) << args[6];
    const bool aa = std::find(args.begin(), args.end(), "--aa") != args.end();
    // Byte 25 of a PNG is its colour type: 8 bytes of signature, 8 of chunk length and name, 4
    // each of width and height and 1 of bit depth come before it. Type 2 is RGB and 3 is palette.
    EXPECT_EQ(read_bytes(dir + "/out.png").at(25), aa ? 2 : 3) << "colour type, " << args[6];
  }
}

// FRACTAIS_KERNEL chooses the row kernel: each one this CPU runs draws the bytes of the
// fastest and --verbose names it; a kernel the CPU lacks, or no kernel, is refused in one
// line before anything is written, by image and movie alike.
TEST_F(ToolImage, TheEnvironmentChoosesTheKernel) {
  const std::string dir = scratch_dir("tool_kernel");
  std::vector<std::string> args = {"image",   "mand",      "-80", "10", "40",     "--size",
                                   "301x203", "--threads", "2",   "-o", "out.png"};
  const std::vector<std::string> movie = {"movie", "mand",      "-80", "10", "40",
                                          "--to",  "-70",       "10",  "20", "--size",
                                          "64x48", "--seconds", "0.2", "-o", "m.mp4"};
  // Sets or clears the variable in the child alone, so the test process keeps its own choice. A
  // null name clears it, since the tests themselves may be running under a chosen kernel. args is
  // captured by reference: the --verbose added below takes part in the later runs.
  auto under = [&](const char* name, const std::vector<std::string>* command = nullptr) {
    return tool(dir, command ? *command : args, [name] {
      if (name)
        setenv(kernel::kChoice, name, 1);
      else
        unsetenv(kernel::kChoice);
    });
  };
  // Without --verbose a successful run leaves standard error empty; its picture is then the
  // reference for the other kernels.
  const result quiet = under(nullptr);
  ASSERT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  const std::vector<uint8_t> fastest = read_bytes(dir + "/out.png");
  args.push_back("--verbose");
  const std::string said = "fractais-tool: 301x203, 1x1 samples a pixel, kernel ";
  // With no kernel asked for, the tool has to report the first one in available(), the one taken
  // here as the fastest.
  EXPECT_EQ(under(nullptr).err, said + kernel::available().front().name + ", 2 threads\n");
  for (const kernel::rows& k : kernel::available()) {
    // Removes the picture of the run before, so a kernel that writes nothing cannot pass on an old
    // file.
    fs::remove(dir + "/out.png");
    const result r = under(k.name);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, said + k.name + ", 2 threads\n");
    EXPECT_EQ(read_bytes(dir + "/out.png"), fastest) << k.name;
  }
  // The folder has to start empty, as the refusals below are checked by its staying so.
  fs::remove(dir + "/out.png");
  for (const char* asked : {"avx512", "avx2", "sse2", "fastest", "plain\n"}) {
    // A name that choose accepts on this machine would not be refused, so it is passed over; how
    // many names are tried depends on the CPU.
    if (kernel::choose(asked)) continue;
    // args carries --verbose by now, and the exact comparison of standard error below shows that a
    // refused run does not add the verbose line.
    const std::vector<std::string>* commands[] = {&args, &movie};
    for (const std::vector<std::string>* command : commands) {
      const result r = under(asked, command);
      EXPECT_EQ(r.code, 2) << (*command)[0] << " " << asked;
      EXPECT_EQ(r.err, "fractais-tool: " + kernel::refusal(asked) + "\n") << (*command)[0];
      EXPECT_TRUE(fs::is_empty(dir)) << (*command)[0] << " " << asked;
    }
  }
}

// The window in decimals is the window in hundredths (written with more or fewer
// places); a data file's header gives its window and c. A window finer than single precision there is refused with the least
// span that works, and that span works.
TEST_F(ToolImage, WindowInDecimalsAndFromAFile) {
  const std::string dir = scratch_dir("tool_window");
  // Returns the bytes of the PNG for one way of giving the window. The arguments are taken by
  // value, so the caller's lists stay as they are. Both sides of a comparison write out.png, but
  // each call reads it back before it returns, so neither sees the other's file.
  auto bytes = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "image");
    args.insert(args.end(), {"--size", "157x97", "-o", "out.png"});
    const result r = tool(dir, args);
    EXPECT_EQ(r.code, 0) << r.err;
    return read_bytes(dir + "/out.png");
  };
  const std::string m = "mand", j = "julia";
  // A hundred times -2, -1.5 and 3 is -200, -150 and 300.
  EXPECT_EQ(bytes({m, "--window", "-2", "-1.5", "3"}), bytes({m, "-200", "-150", "300"}));
  EXPECT_EQ(bytes({m, "--window", "-0.8", "0.1", "0.4", "--aa", "2"}),
            bytes({m, "-80", "10", "40", "--aa", "2"}));
  const std::vector<std::string> julia = {j, "-200", "-113", "400", "--c", "-75", "10"};
  // --window changes the units of the window alone: --c stays in hundredths, so -75 10 is -0.75 +
  // 0.10i on both sides. The 4.00 checks that zeros at the end make no difference.
  EXPECT_EQ(bytes({j, "--window", "-2", "-1.13", "4.00", "--c", "-75", "10"}), bytes(julia));

  // Every decimal form: signs, a point at either end, exponents.
  EXPECT_EQ(bytes({m, "--window", "-2e0", "-15E-1", "+3."}), bytes({m, "-200", "-150", "300"}));
  EXPECT_EQ(bytes({m, "--window", "-0.8", ".1", "0.40"}), bytes({m, "-80", "10", "40"}));

  // Centre and span: the span across the shorter side, the window's edges half of each
  // side away from the centre, for pictures wider and taller than high.
  auto sized = [&](const std::string& size, std::vector<std::string> args) {
    args.insert(args.begin(), {"image", m});
    args.insert(args.end(), {"--size", size, "-o", "sized.png"});
    const result r = tool(dir, args);
    EXPECT_EQ(r.code, 0) << r.err;
    return read_bytes(dir + "/sized.png");
  };
  // The height is the shorter side, so it gets the span of 2 and the width gets 2 x 300 / 200 = 3.
  // The left edge is -0.5 - 1.5 = -2 and the top 0 - 1 = -1. The third number of --window is the
  // width, hence 3.
  EXPECT_EQ(sized("300x200", {"--center", "-0.5", "0", "--span", "2"}),
            sized("300x200", {"--window", "-2", "-1", "3"}));
  // Here the width is the shorter side and gets the 2, while the height gets 3: left is -0.5 - 1 =
  // -1.5 and top 0 - 1.5 = -1.5. The --window span stays the width even in a tall picture.
  EXPECT_EQ(sized("200x300", {"--center", "-0.5", "0", "--span", "2"}),
            sized("200x300", {"--window", "-1.5", "-1.5", "2"}));
  // On a square both sides are the span, so the edges are -0.5 - 1.5 = -2 and -1.5, the same
  // window as in hundredths.
  EXPECT_EQ(sized("64x64", {"--center", "-0.5", "0", "--span", "3"}),
            sized("64x64", {"-200", "-150", "300"}));

  // The coarse steps, 5 here and 9 for mand.1, keep the files small and must not show in the
  // result: --from takes the window and c from the header, and --size alone sets how fine the
  // picture is.
  std::vector<std::string> render = julia;
  render.insert(render.begin(), "render");
  render.insert(render.end(), {"--step", "5", "-o", "julia.4"});
  ASSERT_EQ(tool(dir, render).code, 0);
  ASSERT_EQ(tool(dir, {"render", m, "-80", "10", "40", "--step", "9", "-o", "mand.1"}).code, 0);
  EXPECT_EQ(bytes({"--from", "julia.4"}), bytes(julia));
  EXPECT_EQ(bytes({"--from", "mand.1"}), bytes({m, "-80", "10", "40"}));

  // A thousand columns over 0.00001 lie 1e-8 apart, while single-precision numbers near 0.7453 are
  // about 6e-8 apart, so neighbouring columns would fall on the same value.
  const result fine = tool(dir, {"image", m, "--window", "-0.7453", "0.1127", "0.00001", "--size",
                                 "1000x10", "-o", "out.png"});
  EXPECT_EQ(fine.code, 2);
  const std::string said = "the smallest span that works at this size is ";
  const size_t at = fine.err.find(said);
  ASSERT_NE(at, std::string::npos) << fine.err;
  // The span is cut out as text, from the end of the phrase to the end of the line, and handed
  // back unchanged. This checks the printed digits as well: one rounded down too far would be
  // refused in the second run.
  const std::string least =
      fine.err.substr(at + said.size(), fine.err.find('\n') - at - said.size());
  const result works = tool(dir, {"image", m, "--window", "-0.7453", "0.1127", least, "--size",
                                  "1000x10", "-o", "out.png"});
  EXPECT_EQ(works.code, 0) << least << ": " << works.err;
}

TEST_F(ProgramFiles, PngIsWhatTheViewerDraws) {
  const std::string dir = scratch_dir("tool_png");
  // Three drawings of one step 2 file, which holds a point for every second pixel in each
  // direction: the bare points, the points filled out to blocks, and the filled picture enlarged
  // three times.
  ASSERT_EQ(tool(dir, {"png", file("mand.2"), "-o", "points.png"}).code, 0);
  ASSERT_EQ(tool(dir, {"png", file("mand.2"), "-o", "filled.png", "--fill"}).code, 0);
  ASSERT_EQ(tool(dir, {"png", file("mand.2"), "-o", "big.png", "--fill", "--scale", "3"}).code, 0);
  const rgb_picture viewer = read_png(file("viewer.png")), points = read_png(dir + "/points.png"),
                    filled = read_png(dir + "/filled.png"), big = read_png(dir + "/big.png");
  ASSERT_EQ(viewer.width, 640u);
  ASSERT_EQ(points.width, 300u);
  ASSERT_EQ(filled.width, 300u);
  ASSERT_EQ(big.width, 900u);
  const std::vector<uint8_t> black = {0, 0, 0};
  // Copies the three channel bytes at a pixel into a vector, so colours compare by value and not
  // by address.
  auto rgb = [](const uint8_t* p) { return std::vector<uint8_t>(p, p + 3); };
  // Points at the viewer's pixels; black between them, or the point's colour with --fill.
  int wrong = 0;
  for (unsigned y = 0; y < 300; ++y)
    for (unsigned x = 0; x < 300; ++x) {
      // Clearing the lowest bit rounds down to an even pixel, so columns 2 and 3 both look at
      // column 2 and a whole 2 by 2 block is held to its point's colour. The picture's top left
      // corner is at 10 63 on the viewer's screen.
      const auto shown = rgb(viewer.at(10 + (x & ~1u), 63 + (y & ~1u)));
      const bool point = x % 2 == 0 && y % 2 == 0;
      wrong += rgb(points.at(x, y)) != (point ? shown : black);
      wrong += rgb(filled.at(x, y)) != shown;
      // One pixel of each 3 by 3 block is compared, the one in its third column and second row:
      // (2, 1) for the pixel (0, 0).
      wrong += rgb(big.at(3 * x + 2, 3 * y + 1)) != shown;
    }
  EXPECT_EQ(wrong, 0);
  // Guards the count above: if the viewer and the tool both gave a black picture, nothing would
  // differ and the test would prove nothing.
  EXPECT_NE(rgb(points.at(0, 0)), black);  // the window's corner lies outside the set
}

TEST(ToolPng, PcxIsTheLoadersPlanesInTheStartPalette) {
  // Static, so the host still exists for whatever uses it after this test body has ended.
  static testsupport::fake_host host;
  platform::boot(host);
  startdisplay();
  // Read after startdisplay and before the picture is loaded, so these are the colours the display
  // starts with, whatever loading a picture may do to them.
  host::Rgb palette[16];
  vga::palette_rgb(palette);
  const screenchecks::screen loaded = screenchecks::picture("menu.pcx");

  const std::string dir = scratch_dir("tool_pcx");
  const result r = tool(dir, {"png", testsupport::build_file("menu.pcx"), "-o", "menu.png"});
  ASSERT_EQ(r.code, 0) << r.err;
  const rgb_picture p = read_png(dir + "/menu.png");
  ASSERT_EQ(p.width, 640u);
  ASSERT_EQ(p.height, 480u);
  int wrong = 0;
  // Both pictures run row by row, so one index serves for both: i = 641 is the second pixel of the
  // second row, with its colour number in loaded[641] and its three channels from p.rgb[1923] on.
  for (unsigned i = 0; i < 640u * 480u; ++i) {
    const host::Rgb& c = palette[loaded[i]];
    wrong += p.rgb[3 * i] != c.r || p.rgb[3 * i + 1] != c.g || p.rgb[3 * i + 2] != c.b;
  }
  EXPECT_EQ(wrong, 0);
  // Every entry of the file's palette, used or not, is the machine's.
  const std::vector<uint8_t> file = read_bytes(dir + "/menu.png");
  // The palette's place is fixed by what comes before it: 8 bytes of signature and 25 of IHDR make
  // 33, then 4 of length put the name at 37 and the entries at 41. Sixteen entries of 3 bytes end
  // at 89.
  ASSERT_GE(file.size(), 89u);
  ASSERT_EQ(std::string(file.begin() + 37, file.begin() + 41), "PLTE");
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 41 + 3 * i, file.begin() + 44 + 3 * i),
              (std::vector<uint8_t>{palette[i].r, palette[i].g, palette[i].b}))
        << "entry " << i;
}

// Used for data files made of whole words; an odd byte at the end has to be written through a
// stream instead.
void words(const std::string& path, const std::vector<int16_t>& w) {
  screenchecks::write_words(path, w);
}

TEST_F(ProgramFiles, InfoOnCompleteShortAndDamagedFiles) {
  const std::string dir = scratch_dir("tool_info");
  // A Julia file of c = -0.75 + 0.10i aborted after three points, and one with a stray byte.
  words(dir + "/julia.7", {0, 75, 1, 10, 2, -200, -200, 400, 400, 5, 6, 7});
  {
    // The program's file has 5 header words and 22500 points, 45010 bytes in all. The extra byte
    // is half a word and so no point; info must still call the picture complete and mention the
    // byte.
    std::vector<uint8_t> b = read_bytes(file("mand.2"));
    b.push_back(9);
    // The unnamed stream closes at the end of the statement, so the file is fully written before
    // the tool reads it.
    std::ofstream(dir + "/mand.44", std::ios::binary)
        .write(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  }
  const result text = tool(dir, {"info", file("mand.2"), "julia.7", "mand.44"});
  EXPECT_EQ(text.code, 0) << text.err;
  // The three reports are searched as one text, so a phrase without a file name in it could match
  // in another file's report.
  for (const char* expected :
       {"mand.2: Mandelbrot picture", "x1    -200: real part of the left column",
        "view window: -2.00 - 1.50i at the top left to 1.00 + 1.50i at the bottom right",
        "points: 150 x 150 = 22500 expected, 22500 present: complete\n", "file length: 45010 bytes",
        "julia.7: Julia picture", "c = -0.75 + 0.10i",
        "22500 expected, 3 present: incomplete, short by 22497", "file length: 24 bytes",
        "complete, 1 byte after the last point"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;

  // The files are named in the other order than above, because the JSON lines have to follow the
  // arguments: the first line is julia.7 and the second mand.2.
  const result json = tool(dir, {"info", "--json", "julia.7", file("mand.2")});
  EXPECT_EQ(json.code, 0) << json.err;
  const size_t nl = json.out.find('\n');
  ASSERT_NE(nl, std::string::npos);
  const std::string first = json.out.substr(0, nl), second = json.out.substr(nl + 1);
  // The phrases are matched as text, so the order of the keys counts: im before re, ci before cr.
  // The header holds the raw words, where crs 0 with cr 75 is the -0.75 shown under c.
  for (const char* expected : {"\"kind\":\"julia\"", "\"c\":{\"im\":0.1,\"re\":-0.75}",
                               "\"complete\":false", "\"short_by\":22497", "\"length\":24",
                               "\"header\":{\"ci\":10,\"cis\":1,\"cr\":75,\"crs\":0,\"rr\":2"})
    EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
  EXPECT_NE(second.find("\"points_present\":22500"), std::string::npos) << second;
  // Two line feeds for two files: one line for each, the last one ended too.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);

  // A damaged file among good ones: the good ones are told, the damaged one refused.
  words(dir + "/mand.5", {0, -200, -150, 300, 300, 50});
  // The damaged file comes first, so finding julia.7 in the output shows that info goes on after a
  // refusal. The exit code is 2 all the same.
  const result damaged = tool(dir, {"info", "mand.5", "julia.7"});
  EXPECT_EQ(damaged.code, 2);
  EXPECT_EQ(damaged.err, "fractais-tool: mand.5 damaged: step 0 is outside 1 to 99\n");
  EXPECT_NE(damaged.out.find("julia.7: Julia picture"), std::string::npos);
}

// Damaged, incomplete and complete files, each read by the program's viewer and by the
// tool: the viewer's notice and the tool's lines tell the same case with the same numbers.
TEST(ToolAndViewer, OneVerdictForEveryFile) {
  // A file is damaged when its step word is cut off or outside 1 to 99, incomplete when the step
  // is good but points are missing, and complete when the points are there, even with a byte after
  // them.
  enum verdict { complete, incomplete, damaged };
  // Writes each word low byte first: -200 is FF38 in hexadecimal and becomes 38 FF. The tail adds
  // single bytes, which lets a file end in the middle of a word.
  auto bytes = [](const std::vector<int16_t>& words, std::vector<uint8_t> tail = {}) {
    std::vector<uint8_t> b;
    for (const int16_t w : words) b.insert(b.end(), {uint8_t(w & 0xff), uint8_t(uint16_t(w) >> 8)});
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  // Step 99 puts points at 0, 99, 198 and 297 of the 300 pixels, 4 a side, so 16 points make a
  // whole file and the cases stay small.
  const std::vector<int16_t> mand99 = {99, -200, -150, 300, 300},
                             julia99 = {1, 75, 0, 10, 99, -200, -200, 400, 400};
  // Appends n differing points (5, 12, 19 and so on) to a copy of the header, so one header can
  // serve several cases.
  auto with_points = [](std::vector<int16_t> h, int n) {
    for (int i = 0; i < n; ++i) h.push_back(int16_t(5 + 7 * i));
    return h;
  };
  // The step is the first word of a Mandelbrot file but the fifth of a Julia file, in bytes 8 and
  // 9. That is why 5 bytes are damaged for the one kind and incomplete for the other, where the
  // step of 2 can be read and 22500 points are expected.
  const struct {
    const char* what;
    bool julia;
    std::vector<uint8_t> file;
    verdict v;
    // Points present and points expected, read in the incomplete case alone. A point cut in half
    // does not count: 15 points and one more byte are still 15 of 16.
    int points, whole;
  } cases[] = {
      {"step 100", false, bytes(with_points({100, -200, -150, 300, 300}, 9)), damaged, 0, 0},
      {"step 0", false, bytes({0, -200, -150, 300, 300, 5}), damaged, 0, 0},
      {"step -7", true, bytes(with_points({1, 75, 0, 10, -7, -200, -200, 400, 400}, 4)), damaged, 0,
       0},
      {"empty", false, {}, damaged, 0, 0},
      {"one byte", false, {2}, damaged, 0, 0},
      {"a Julia file of 5 bytes", true, {1, 0, 50, 0, 0}, damaged, 0, 0},
      {"5 bytes, the step whole", false, {2, 0, 0x38, 0xff, 0x6a}, incomplete, 0, 22500},
      {"a Julia header cut after its step", true, bytes({1, 75, 0, 10, 99, -200}), incomplete, 0,
       16},
      {"the header alone", false, bytes(mand99), incomplete, 0, 16},
      {"a cut last word", false, bytes(with_points(mand99, 15), {7}), incomplete, 15, 16},
      {"aborted after three points", true, bytes(with_points(julia99, 3)), incomplete, 3, 16},
      {"complete, a byte after it", false, bytes(with_points(mand99, 16), {7}), complete, 16, 16},
      {"complete", true, bytes(with_points(julia99, 16)), complete, 16, 16},
  };
  // Puts a space before the last three digits, as the viewer's notices do: 22500 becomes "22 500"
  // and 16 stays as it is. One space is enough for numbers below a million.
  auto grouped = [](int n) {
    std::string d = std::to_string(n);
    if (d.size() > 3) d.insert(d.size() - 3, " ");
    return d;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = scratch_dir("tool_and_viewer");
    const std::string name = c.julia ? "julia.0" : "mand.0";
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    // The viewer opens at 0 0: a click into the left window shows mand.0, the right julia.0.
    const auto shown = testsupport::run_program(
        dir, "log log.txt\n" + screenchecks::enter_viewer() +
                 click(c.julia ? 450 : 150, 200, 20, 500) + screenchecks::leave_and_end());
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    // The viewer's notices are taken from the log that the script's first line turns on, so the
    // script has to keep that line.
    const std::vector<std::string> told = screenchecks::notice_texts(dir + "/log.txt");
    const result info = tool(dir, {"info", name});
    const result png = tool(dir, {"png", name, "-o", "out.png"});
    const std::string said = "fractais-tool: " + name;
    switch (c.v) {
      // Extra bytes are no reason for a warning: the viewer shows no notice and png leaves
      // standard error empty.
      case complete:
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(info.code, 0) << info.err;
        EXPECT_NE(info.out.find(" present: complete"), std::string::npos) << info.out;
        EXPECT_EQ(png.code, 0) << png.err;
        EXPECT_EQ(png.err, "");
        break;
      case incomplete:
        // The viewer groups the digits of its counts and the tool does not, so the same numbers
        // are built once with grouped and once with to_string.
        EXPECT_EQ(told, std::vector<std::string>{name + " incompleto: " + grouped(c.points) +
                                                 " de " + grouped(c.whole) + " pontos"});
        EXPECT_EQ(info.code, 0) << info.err;
        EXPECT_NE(info.out.find(" = " + std::to_string(c.whole) + " expected"), std::string::npos)
            << info.out;
        EXPECT_NE(info.out.find("incomplete, short by " + std::to_string(c.whole - c.points)),
                  std::string::npos)
            << info.out;
        // The words a cut header lacks are said to be missing, not shown as -1.
        EXPECT_EQ(info.out.find("missing: the file ends before this word") != std::string::npos,
                  c.file.size() < (c.julia ? 18u : 10u))
            << info.out;
        // An incomplete file is still drawn, with exit code 0; the one line on standard error is
        // what tells the user that points are missing.
        EXPECT_EQ(png.code, 0) << png.err;
        EXPECT_EQ(png.err, said + " incomplete: " + std::to_string(c.points) + " of " +
                               std::to_string(c.whole) + " points\n");
        break;
      // Both commands must refuse. The message is checked by its beginning, since the reason after
      // "damaged: " differs from case to case.
      case damaged:
        EXPECT_EQ(told, std::vector<std::string>{name + " danificado"});
        for (const result& r : {info, png}) {
          EXPECT_EQ(r.code, 2);
          EXPECT_EQ(r.err.rfind(said + " damaged: ", 0), 0u) << r.err;
        }
        // The damaged file was the only one asked about, so nothing is left to report on standard
        // output.
        EXPECT_EQ(info.out, "");
        EXPECT_FALSE(fs::exists(dir + "/out.png"));
        break;
    }
  }
}

TEST(ToolErrors, OneLineExitTwoAndNoOutputLeft) {
  const std::string dir = scratch_dir("tool_errors");
  // Each file here brings about a particular refusal. This one has a whole header with a step of
  // -3, which png and image --from must refuse in the same words.
  words(dir + "/mand.5", {-3, -200, -150, 300, 300});
  // Five words reach just to the step, 2, which is valid. The file is therefore incomplete and not
  // damaged, but --from cannot use it because the window comes after the step.
  words(dir + "/julia.6", {1, 0, 1, 0, 2});
  // Sign word 0 negates the magnitude: -(-32768) is 32768, one more than 16 bits can hold. The
  // rest of the header is valid, so c is the one reason to refuse.
  words(dir + "/julia.9", {0, -32768, 1, 5, 5, -200, -200, 400, 400});
  // A valid header with one point: the refusals that name this file have to come from the options
  // or the output, not from its contents.
  words(dir + "/mand.2", {2, -200, -150, 300, 300, 50});
  // Folders standing where a file is expected: mand.8 as an input, taken.png as an output.
  fs::create_directory(dir + "/mand.8");
  fs::create_directory(dir + "/taken.png");
  std::ofstream(dir + "/notes.txt") << "not a data file\n";
  struct refusal {
    std::vector<std::string> args;
    std::string message;  // a part of the one line
  };
  const std::string m = "mand", j = "julia";
  // The numbers lie just past a limit where there is one: steps 0 and 100 for 1 to 99, --scale 0
  // and 17 for 1 to 16, 32768 and -32769 for 16 bits. The outputs in /proc cannot be created even
  // by root, so those cases hold whoever runs the tests. Where a command has several arguments,
  // the others are kept valid, so that the expected message is the one given.
  const std::vector<refusal> cases = {
      {{"info", "notes.txt"}, "notes.txt: unknown file kind"},
      {{"png", "notes.txt", "-o", "out.png"}, "notes.txt: unknown file kind"},
      {{"png", "mand.9", "-o", "out.png"}, "cannot read mand.9: No such file or directory"},
      {{"png", "mand.8", "-o", "out.png"}, "cannot read mand.8: Is a directory"},
      {{"png", "missing.pcx", "-o", "out.png"}, "cannot read missing.pcx: No such file"},
      {{"png", "mand.5", "-o", "out.png"}, "mand.5 damaged: step -3 is outside 1 to 99"},
      {{"png", "mand.2", "-o", "out.png", "--scale", "17"}, "--scale 17 is out of range (1 to 16)"},
      {{"png", "mand.2", "-o", "out.png", "--scale", "0"}, "--scale 0 is out of range (1 to 16)"},
      {{"png", "mand.2", "-o", "taken.png"}, "cannot write taken.png: Is a directory"},
      {{"png", "mand.2", "-o", "no/such/folder.png"},
       "cannot write no/such/folder.png: No such file"},
      {{"render", m, "40000", "-150", "300", "--step", "1", "-o", "out"},
       "LEFT 40000 is out of range (16 bits"},
      {{"render", m, "-200", "-32769", "300", "--step", "1", "-o", "out"},
       "TOP -32769 is out of range (16 bits"},
      {{"render", j, "-200", "-200", "400", "--c", "5", "32768", "--step", "1", "-o", "out"},
       "--c imaginary part 32768 is out of range (16 bits"},
      {{"render", j, "-200", "-200", "400", "--step", "1", "-o", "out"},
       "julia needs its constant"},
      {{"render", m, "-200", "-150", "300", "--c", "1", "2", "--step", "1", "-o", "out"},
       "--c is for julia only"},
      {{"render", m, "-200", "-150", "300", "--step", "0", "-o", "out"},
       "--step 0 is out of range (1 to 99)"},
      {{"render", m, "-200", "-150", "300", "--step", "100", "-o", "out"},
       "--step 100 is out of range (1 to 99)"},
      {{"render", m, "-200", "-150", "300", "--step", "1", "-o", "taken.png"},
       "cannot write taken.png"},
      {{"render", m, "-200", "-150", "300", "--step", "1", "-o", "/proc/out"},
       "cannot write /proc/out"},
      {{"render", "spiral", "1", "2", "3", "--step", "1", "-o", "out"},
       "KIND spiral is neither mand nor julia"},
      {{"render", m, "-200", "-150", "--step", "1", "-o", "out"},
       "render needs KIND LEFT TOP SPAN"},
      {{"render", m, "-200", "-150", "300", "-o", "out"}, "render needs --step"},
      {{"render", m, "-200", "-150", "300", "--step", "1"}, "render needs -o FILE"},
      {{"render", m, "-200", "-150", "300", "4", "--step", "1", "-o", "out"},
       "unexpected argument 4"},
      {{"render", j, "-200", "-200", "400", "--c", "5", "--step", "1", "-o", "out"},
       "--c takes 2 numbers, got 1"},
      {{"image", m, "-200", "-150", "300", "--size", "20001x10", "-o", "out.png"},
       "width and height must be 1 to 20000"},
      {{"image", m, "-200", "-150", "300", "--size", "10x0", "-o", "out.png"},
       "width and height must be 1 to 20000"},
      {{"image", m, "-200", "-150", "300", "--size", "ten", "-o", "out.png"}, "WIDTHxHEIGHT"},
      {{"image", m, "-200", "-150", "300", "--size", "9x9", "--aa", "9", "-o", "out.png"},
       "--aa 9 is out of range (1 to 8)"},
      {{"image", m, "-200", "-150", "300", "--size", "9x9", "--aa", "0", "-o", "out.png"},
       "--aa 0 is out of range (1 to 8)"},
      {{"image", m, "-200", "-150", "300", "--size", "9x9", "--threads", "0", "-o", "out.png"},
       "--threads 0 is out of range (at least 1)"},
      {{"image", m, "-200", "-150", "300", "--size", "9x9", "-o", "/proc/out.png"},
       "cannot write /proc/out.png"},
      {{"image", m, "-200", "-150", "x", "--size", "9x9", "-o", "out.png"},
       "SPAN x is not a whole decimal number"},
      {{"image", m, "-200", "-150", "--size", "9x9", "-o", "out.png"},
       "image needs the window: LEFT TOP SPAN, --window LEFT TOP SPAN, or --center CR CI --span S"},
      {{"image", m, "-200", "-150", "0", "--size", "9x9", "-o", "out.png"},
       "SPAN 0 is not above 0: a picture needs a window of some width"},
      {{"image", m, "-200", "-150", "-300", "--size", "9x9", "-o", "out.png"},
       "SPAN -300 is not above 0"},
      {{"image", m, "-200", "-150", "300", "-o", "out.png"}, "image needs --size WIDTHxHEIGHT"},
      {{"image", m, "-200", "-150", "300", "--size", "9x9"}, "image needs -o FILE"},
      {{"image", m, "-200", "-150", "300", "--size"}, "--size needs a value"},
      {{"image", "--size", "9x9", "-o", "out.png"}, "--from FILE"},
      {{"image", m, "--window", "-2", "-1.5", "--size", "9x9", "-o", "out.png"},
       "--window takes 3 numbers, got 2"},
      {{"image", m, "--window", "--size", "9x9", "-o", "out.png"},
       "--window takes 3 numbers, got 0"},
      {{"image", m, "--window", "-.8", "0.1", "0.4", "--size", "9x9", "-o", "out.png"},
       "unexpected argument -.8: write a negative decimal with a digit before its point (-0.8)"},
      {{"image", m, "--window", "-0.7", "0.1", "0.01", "-200", "-150", "300", "--size", "9x9", "-o",
        "out.png"},
       "--window takes 3 numbers, got 6"},
      {{"image", m, "--window", "-2", "1e", "3", "--size", "9x9", "-o", "out.png"},
       "--window TOP 1e is not a decimal number"},
      {{"image", m, "--window", "-2", "-1.5", "0", "--size", "9x9", "-o", "out.png"},
       "--window SPAN 0 is not above 0"},
      {{"image", m, "--window", "-2", "-1.5", "1e39", "--size", "9x9", "-o", "out.png"},
       "--window SPAN 1e39 is too large for single precision"},
      {{"image", m, "--center", "-0.75", "0", "--span", "0", "--size", "9x9", "-o", "out.png"},
       "--span 0 is not above 0: a picture needs a window of some width"},
      {{"image", m, "--center", "-0.75", "0", "--span", "-3", "--size", "9x9", "-o", "out.png"},
       "--span -3 is not above 0"},
      {{"image", m, "--center", "-0.75", "--span", "3", "--size", "9x9", "-o", "out.png"},
       "--center takes 2 numbers, got 1"},
      {{"image", m, "--center", "-0.75", "0", "--size", "9x9", "-o", "out.png"},
       "--center goes with --span S"},
      {{"image", m, "--span", "3", "--size", "9x9", "-o", "out.png"},
       "--span goes with --center CR CI"},
      {{"image", m, "--center", "-0.75", "0", "--span", "3", "--window", "-2", "-1.5", "3",
        "--size", "9x9", "-o", "out.png"},
       "give the window in one form"},
      {{"image", m, "-200", "-150", "300", "--window", "-2", "-1.5", "3", "--size", "9x9", "-o",
        "out.png"},
       "give the window in one form"},
      {{"image", "--from", "mand.5", "--size", "9x9", "-o", "out.png"},
       "mand.5 damaged: step -3 is outside 1 to 99"},
      {{"image", "--from", "julia.6", "--size", "9x9", "-o", "out.png"},
       "julia.6 incomplete: the file ends within its header, which holds the window"},
      {{"image", "--from", "julia.9", "--size", "9x9", "-o", "out.png"},
       "julia.9: its constant c is outside 16 bits (-32768 to 32767)"},
      {{"image", "--from", "notes.txt", "--size", "9x9", "-o", "out.png"}, "unknown file kind"},
      {{"image", "--from", "mand.2", m, "--size", "9x9", "-o", "out.png"}, "give it alone"},
      {{"frobnicate"}, "frobnicate"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"image", "--bogus", "--size", "9x9", "-o", "out.png"}, "unknown option --bogus"},
      {{"info"}, "info needs the files to read"},
      {{"info", "--kind", "zz", "mand.2"}, "--kind zz is none of mand, julia and map"},
      {{"png"}, "png needs the file to draw"},
  };
  // Taken after the inputs are made and compared after each run, so a leftover is reported with
  // the command that made it.
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(dir)) before.insert(e.path().filename().string());
  for (const refusal& c : cases) {
    std::string line;
    // The command as typed, to tell the cases apart in a failure message.
    for (const std::string& a : c.args) line += a + " ";
    const result r = tool(dir, c.args);
    EXPECT_EQ(r.code, 2) << line;
    // rfind with position 0 looks at the very start alone, so this tests for a prefix.
    EXPECT_EQ(r.err.rfind("fractais-tool: ", 0), 0u) << line << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << ": " << r.err;
    // One line feed means a single line that is properly ended; a usage text after the message
    // would fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << ": " << r.err;
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) after.insert(e.path().filename().string());
    EXPECT_EQ(after, before) << line;
    // taken.png is itself a folder, and the names compared above do not show what is inside it, so
    // a temporary file left there needs its own check.
    EXPECT_TRUE(fs::is_empty(dir + "/taken.png")) << line;
  }
}

TEST(ToolErrors, AnInterruptedImageLeavesNothing) {
  const std::string dir = scratch_dir("tool_interrupted");
  // tool() returns only once the run is over, but here the pid is needed while the tool is still
  // drawing.
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // 20000 x 20000 pixels with 8 x 8 samples are 25.6 thousand million samples for one thread, so
    // the picture cannot be finished before the signal arrives.
    execl(TOOL_EXE, TOOL_EXE, "image", "mand", "-200", "-150", "300", "--size", "20000x20000",
          "--aa", "8", "--threads", "1", "-o", "big.png", static_cast<char*>(nullptr));
    // Reached when the exec fails. _exit ends the child without running the test process's exit
    // handlers or flushing its buffers a second time.
    _exit(127);
  }
  // Once the temporary file is there (however long a loaded machine takes to get the tool
  // going), the signal ends the tool in the middle of it.
  int status = 0;
  bool ended = false;
  while (fs::is_empty(dir) && !ended) {
    // With WNOHANG, waitpid returns 0 while the tool runs and its pid once it has ended. Without
    // this check, a tool that failed at the start would leave the loop waiting for a file that
    // never comes.
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) usleep(10000);
  }
  // Stops before the kill below: a child already waited for is gone, and its pid may belong to
  // another process by then.
  ASSERT_FALSE(ended) << "the tool ended before it began its file, status " << status;
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  // The tool has to end by the signal itself, not by an exit code, so that a shell or script that
  // started it can see it was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // Checked after waitpid, once the tool has ended and can no longer create or remove files.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(ToolHelp, TheToolAndEveryCommand) {
  const std::string dir = scratch_dir("tool_help");
  for (const char* command : {"", "info", "png", "render", "image"}) {
    std::vector<std::string> args;
    // The empty name stands for the tool itself, whose help is asked for with --help and no
    // command.
    if (*command) args.push_back(command);
    args.push_back("--help");
    const result r = tool(dir, args);
    EXPECT_EQ(r.code, 0) << command;
    EXPECT_NE(r.out.find("Usage: fractais-tool"), std::string::npos) << command << r.out;
    // What a command needs stands without brackets, the image's forms of the window in them.
    if (std::string(command) == "render") {
      EXPECT_NE(r.out.find("render [OPTIONS] KIND LEFT TOP SPAN\n"), std::string::npos) << r.out;
    }
    if (std::string(command) == "image") {
      EXPECT_NE(r.out.find("image [OPTIONS] [KIND] [LEFT] [TOP] [SPAN]\n"), std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find("--center CR CI"), std::string::npos) << r.out;
    }
    // Every help says which numbers are taken, and what -o - writes.
    for (const char* said : {"Decimals (--window, --center, --span) are digits with an optional "
                             "sign, one decimal point and an exponent",
                             "Hexadecimal numbers, inf, nan, commas and spaces are refused."})
      EXPECT_NE(r.out.find(said), std::string::npos) << command << r.out;
    // The names are compared as std::string because == on two char pointers would compare
    // addresses. render writes a data file, png and image write a PNG, and the tool's own help and
    // that of info use the general word.
    const std::string dash = std::string(command) == "render" ? "-o - writes the data file to"
                             : std::string(command) == "" || std::string(command) == "info"
                                 ? "-o - writes the output to"
                                 : "-o - writes the PNG to";
    EXPECT_NE(r.out.find(dash), std::string::npos) << command << r.out;
  }
  const result version = tool(dir, {"--version"});
  EXPECT_EQ(version.code, 0);
  // The version is joined to the name when the test is compiled, so the test has to be built with
  // the same version as the tool.
  EXPECT_EQ(version.out, "fractais-tool " FRACTAIS_VERSION "\n");
  // Without arguments: the usage, not one line, on standard error.
  const result bare = tool(dir, {});
  // Exit code 2 with nothing on standard output: a script that forgot the command gets an error
  // and does not take the usage for output.
  EXPECT_EQ(bare.code, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err.find("Usage: fractais-tool"), std::string::npos) << bare.err;
  EXPECT_NE(bare.err.find("render"), std::string::npos) << bare.err;
  // Covers the whole test: asking for help, the version or nothing at all must not create a file.
  EXPECT_TRUE(fs::is_empty(dir));
}

// --help and the messages in the user's language; under C, and with LANGUAGE alone (the
// C locale has no other language), as they are written. A name from outside stays
// escaped in a translated line.
TEST(ToolLanguage, HelpAndMessagesInTheUsersLanguage) {
  const struct {
    // A null locale or language is passed on to in_locale as it is; the trace below labels the
    // null locale as C.
    const char* locale;
    const char* language;
    const char* usage;  // the help's first line but one
    // Compared as the beginning of the message. The doubled backslash stands for one, so the
    // expected text shows the escape as four plain characters, \x1B.
    const char* refusal;
  } cases[] = {
      {nullptr, nullptr, "Usage: fractais-tool [OPTIONS] [SUBCOMMAND]",
       "fractais-tool: notas\\x1B[2J.txt: unknown file kind"},
      {nullptr, "pt", "Usage: fractais-tool [OPTIONS] [SUBCOMMAND]",
       "fractais-tool: notas\\x1B[2J.txt: unknown file kind"},
      {"C.UTF-8", "en", "Usage: fractais-tool [OPTIONS] [SUBCOMMAND]",
       "fractais-tool: notas\\x1B[2J.txt: unknown file kind"},
      {"C.UTF-8", "pt", "Uso: fractais-tool [OPÇÕES] [COMANDO]",
       "fractais-tool: notas\\x1B[2J.txt: tipo de ficheiro desconhecido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.locale ? c.locale : "C")
                                    << " LANGUAGE=" << (c.language ? c.language : "(none)"));
    const std::string dir = scratch_dir("tool_language");
    // start calls in_locale without arguments first and this function afterwards, so the case's
    // own locale is the one the tool sees.
    const auto in_locale = [&] { testsupport::in_locale(c.locale, c.language); };
    const result help = tool(dir, {"--help"}, in_locale);
    EXPECT_EQ(help.code, 0);
    // The second line runs from just after the first line feed to the next one.
    const size_t second = help.out.find('\n') + 1;
    EXPECT_EQ(help.out.substr(second, help.out.find('\n', second) - second), c.usage);
    // The name holds a real escape character, which would let it control the terminal if printed
    // raw. The file does not exist; the refusal is about its kind and not about reading it.
    const result refused = tool(dir, {"info", "notas\x1b[2J.txt"}, in_locale);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err.substr(0, std::string(c.refusal).size()), c.refusal) << refused.err;
  }
}

// -o - writes the PNG or the data file to standard output, byte for byte the file's, and
// no file.
TEST(ToolPng, DashIsStandardOutput) {
  // A folder of its own for temporary files, so a leftover there can be told from one in the
  // working folder.
  const std::string dir = scratch_dir("tool_stdout"), tmp = scratch_dir("tool_stdout_tmp");
  // Eight points of the 16 that step 99 calls for. png therefore also has a line to say about the
  // missing ones, which must go to standard error and not into the picture's bytes.
  words(dir + "/mand.4", {99, -200, -150, 300, 300, 5, 30, 101, 50, 7, 9, 11, 13});
  const std::vector<std::string> view = {"image", "mand", "-80", "10", "40", "--size", "64x48"};
  const struct {
    std::vector<std::string> args;
  } cases[] = {{{"png", "mand.4", "--fill"}},
               {view},
               {{"render", "mand", "-80", "10", "40", "--step", "9"}},
               {{"render", "julia", "-200", "-200", "400", "--c", "-75", "10", "--step", "4"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> to_file = c.args, to_stdout = c.args;
    // The same name is used for each command, though render writes a data file and no picture;
    // just the bytes matter here.
    to_file.insert(to_file.end(), {"-o", "file.png"});
    to_stdout.insert(to_stdout.end(), {"-o", "-"});
    ASSERT_EQ(tool(dir, to_file).code, 0);
    // The renderer's own file is made in the temporary folder, and removed.
    const result r = tool(dir, to_stdout, [&] { setenv("TMPDIR", tmp.c_str(), 1); });
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<uint8_t> file = read_bytes(dir + "/file.png");
    ASSERT_FALSE(file.empty());
    // The captured output was read in binary mode into a string, which holds zero bytes like
    // others, so it can be compared with the file in full.
    EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), file);
    // Removed before the names are checked, so that anything beyond the input was left by the run
    // to standard output.
    fs::remove(dir + "/file.png");
    EXPECT_EQ(tooltest::names_in(dir), std::set<std::string>{"mand.4"});
    EXPECT_TRUE(fs::is_empty(tmp));
  }
}

}  // namespace
