// Hostile data files through the whole program: any header with a step from 1 to 99 is
// shown and its step is kept, whatever its other words, and the Mandelbrot and Julia
// screens render with it; the program must neither crash nor hang on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::read_dump;
using testsupport::run_program;
using testsupport::scratch_dir;

struct hostile {
  const char* name;
  std::vector<int16_t> mand, julia;  // headers only: every count is missing
};

const hostile kHostile[] = {
    {"extremes_low",
     {99, -32768, -32768, -32768, -32768},
     {-32768, -32768, -32768, -32768, 99, -32768, -32768, -32768, -32768}},
    {"extremes_high",
     {99, 32767, 32767, 32767, 32767},
     {32767, 32767, 32767, 32767, 1, 32767, 32767, 32767, 32767}},
    {"empty_spans", {1, 0, 0, 0, 0}, {1, -1, 1, -1, 2, 0, 0, 0, 0}},
};

TEST(Robustness, HostileHeadersAreShownAndRenderedFrom) {
  for (const hostile& h : kHostile) {
    SCOPED_TRACE(h.name);
    const std::string dir = scratch_dir(std::string("robust_") + h.name);
    write_words(dir + "/mand.1", h.mand);
    write_words(dir + "/julia.1", h.julia);
    // Show both, render on the Mandelbrot screen with the step of the Julia file, then
    // show them again and render a Julia picture.
    const std::string show =
        click(120, 425) + click(248, 427) + click(150, 200, 20, 500) + click(450, 200, 20, 500);
    const std::string script = enter_viewer() + show + "dump shown.raw\n" + leave_screen() +
                               click(190, 144) + click(250, 210, 20, 5000) + "dump mand.raw\n" +
                               leave_screen() + click(190, 190) + show + leave_screen() +
                               click(190, 235) + click(452, 223, 50, 100) +
                               click(160, 213, 20, 5000) + "dump julia.raw\n";
    const auto r = run_program(dir, script + leave_and_end());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* dump : {"shown.raw", "mand.raw", "julia.raw"})
      EXPECT_EQ(read_dump(dir + "/" + dump).size(), 640u * 480u) << dump;
  }
}

}  // namespace
