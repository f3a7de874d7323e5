// Start-up and exit of the whole program, run headless under mouse scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/credits.h"
#include "tests/support/program.h"

namespace {

using testsupport::read_dump;
using testsupport::run_program;
using testsupport::scratch_dir;

TEST(Startup, WithoutMouseDriverStopsWithCodeTwo) {
  const std::string dir = scratch_dir("startup_nomouse");
  // The script has no click that could end the program, so code 2 has to come from the program
  // stopping by itself.
  const auto r = run_program(dir, "nomouse\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "ERROR: Mouse driver not installed.\n");
}

TEST(Startup, IntroStaysForTwoSecondsThenTheMenuComes) {
  const std::string dir = scratch_dir("startup_intro");
  // Mouse moves during the intro move only the hidden cursor.
  const auto r = run_program(dir,
                             "wait 1\ndump first.raw\n"
                             "wait 999\nmove 100 100\ndump mid.raw\n"
                             "wait 990\ndump late.raw\n"
                             "wait 110\ndump menu.raw\n");
  // Nothing here clicks the quit area, so the run ends with 124 instead of the 0 of a normal exit.
  EXPECT_EQ(r.exit_code, 124) << r.err;
  const auto first = read_dump(dir + "/first.raw");
  const auto mid = read_dump(dir + "/mid.raw");
  const auto late = read_dump(dir + "/late.raw");
  const auto menu = read_dump(dir + "/menu.raw");
  // An empty `menu` would differ from `mid` and pass the last check without proving anything.
  ASSERT_FALSE(mid.empty());
  ASSERT_FALSE(menu.empty());
  // Without a non-zero pixel, the equalities below would also hold for a screen that stayed blank.
  EXPECT_TRUE(std::any_of(mid.begin(), mid.end(), [](uint8_t c) { return c != 0; }))
      << "the intro is not a black screen";
  // `first` was taken before the mouse move and `mid` after it, so equality also shows that the
  // move drew nothing.
  EXPECT_EQ(first, mid);
  EXPECT_EQ(late, mid);
  EXPECT_NE(menu, mid) << "the intro is gone after 2000 ms";
}

TEST(Startup, QuitEndsWithCodeZeroAndTheCreditLines) {
  const std::string dir = scratch_dir("startup_quit");
  // The click waits until 2100 ms because the menu replaces the intro only after 2000 ms.
  const auto r = run_program(dir,
                             "log host.log\n"
                             "wait 2100\nmove 7 5\nwait 20\ndown left\nwait 50\nup left\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Standard output is a file here, so the lines come without colour sequences.
  EXPECT_EQ(r.out, std::string(credit_authors) + "\r\n" + credit_organisation);
  const auto log = testsupport::read_lines(dir + "/host.log");
  // Calling `back()` on an empty vector is undefined, so the test must stop here if there are no
  // lines.
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("exit 0"), std::string::npos) << log.back();
}

}  // namespace
