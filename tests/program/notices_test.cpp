// What the program tells its host about every data file, through the whole program: the
// headless log's `notice` lines, each naming its file, each at the moment of its beep.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

using namespace screenchecks;
using testsupport::run_program;
using testsupport::scratch_dir;

// The notices of 90 000 points depend on this click: they stand for 300 by 300 points, a whole
// window at step 1.
const std::string kCdn = click(310, 430);
const std::string kRender = click(250, 210, 20, 3000);
// The right button goes down before the left click that starts the rendering and is let go only
// 300 ms after it. The abort is therefore already waiting when drawing begins, which is why the
// notices can name an exact count, 1 point.
const std::string kAbortedRender =
    "move 250 210\nwait 20\ndown right\nwait 20\ndown left\nwait 20\nup left\nwait 300\n"
    "up right\nwait 300\n";
// In the viewer the first click asks for the Mandelbrot file and the second for the Julia file, so
// their notices come in that order.
const std::string kGo1 = click(150, 200, 20, 500), kGo2 = click(450, 200, 20, 500);

TEST(Notices, EveryOutcomeOfADataFileIsToldWithItsNameAtItsBeep) {
  // A small mand.2 at step 2 with a single point, 57. It only has to exist, so that the aborted
  // rendering has something to replace and its notice gets the words in brackets.
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const struct {
    const char* name;
    // Contents are 16-bit words, header first. A Mandelbrot header has 5 words: step 2 over 300 by
    // 300 makes 150 * 150 = 22 500 points, so three words after it read as 3 of 22 500. The Julia
    // header has 9: 400 / 99 gives 4 points a side, 16 in all, and the whole file has exactly 16
    // words after it.
    std::vector<std::pair<const char*, std::vector<int16_t>>> files;  // there before
    std::string script;
    // A full rendering of 90 000 two-byte points needs over 180 000 bytes, so it cannot fit.
    bool disk_fills;  // room for 100,000 bytes
    std::vector<std::string> notices;
    std::vector<double> beeps;  // one for each notice, or none at all
  } cases[] = {
      {"a rendering saved",
       {},
       enter_mandelbrot() + kCdn + kRender,
       false,
       {"mand.2 guardado: 90 000 pontos"},
       {100.0}},
      {"a rendering aborted over a file",
       {{"mand.2", before}},
       enter_mandelbrot() + kCdn + kAbortedRender,
       false,
       {"mand.2 interrompido: 1 de 90 000 pontos (o anterior foi substituído)"},
       {100.0}},
      {"a rendering aborted, no file before",
       {},
       enter_mandelbrot() + kCdn + kAbortedRender,
       false,
       {"mand.2 interrompido: 1 de 90 000 pontos"},
       {100.0}},
      {"a rendering not saved",
       {},
       enter_mandelbrot() + kCdn + kRender,
       true,
       {"mand.2 não foi guardado: ficheiro demasiado grande"},
       {}},
      {"a Julia set saved",
       {},
       enter_julia() + click(160, 213, 20, 3000),
       false,
       {"julia.2 guardado: 22 500 pontos"},
       {50.0}},
      {"the viewer: no such files",
       {},
       enter_viewer() + kGo1 + kGo2,
       false,
       {"mand.0 não existe", "julia.0 não existe"},
       {25.0, 25.0}},
      {"the viewer: damaged files",
       {{"mand.0", {-1, 0, 0, 300, 300}}, {"julia.0", {}}},
       enter_viewer() + kGo1 + kGo2,
       false,
       {"mand.0 danificado", "julia.0 danificado"},
       {25.0, 25.0}},
      {"the viewer: short files",
       {{"mand.0", {2, -200, -150, 300, 300, 57, 57, 57}},
        {"julia.0", {1, 0, 1, 0, 99, -200, -200, 400, 400, 5}}},
       enter_viewer() + kGo1 + kGo2,
       false,
       {"mand.0 incompleto: 3 de 22 500 pontos", "julia.0 incompleto: 1 de 16 pontos"},
       {}},
      {"the viewer: a whole file",
       {{"julia.0",
         {1, 0, 1, 0, 99, -200, -200, 400, 400, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}}},
       enter_viewer() + kGo2,
       false,
       {},
       {}},
      {"nothing to tell",
       {},
       enter_mandelbrot() + kCdn + leave_screen() + enter_julia().substr(10),
       false,
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same folder name, and some need mand.2 or the .0 files to be absent, so
    // the folder has to start empty each time.
    const std::string dir = scratch_dir("notices");
    for (const auto& [file, words] : c.files) write_words(dir + "/" + file, words);
    const auto r = run_program(dir, "log log.txt\n" + c.script + leave_and_end(), [&] {
      if (!c.disk_fills) return;
      // By default, writing past the limit kills the process with this signal. Ignored, it lets
      // the write fail with an error the program can report.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit is lowered; the hard one stays as getrlimit returned it.
      limit.rlim_cur = 100000;
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exit_code, 0) << r.err;

    const std::string log = dir + "/log.txt";
    // The whole list is compared in order, so an extra notice fails the case as much as a missing
    // one.
    EXPECT_EQ(notice_texts(log), c.notices);
    const auto told = notices(log);
    const auto heard = beeps(log);
    ASSERT_EQ(beep_lengths(log), c.beeps);
    // Each beep comes with its notice, at the same moment, the notice first.
    for (size_t i = 0; i < heard.size() && i < told.size(); ++i)
      EXPECT_EQ(told[i].first, heard[i].first) << told[i].second;
    // Equal times cannot show which came first, so the order is taken from the log itself: the
    // line just before a beep has to be a notice.
    const std::vector<std::string> lines = testsupport::read_lines(log);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i + 1].find(" sound 1000") != std::string::npos) {
        EXPECT_NE(lines[i].find(" notice "), std::string::npos) << lines[i + 1];
      }
    }
  }
}

// The notices come in the user's language where the locale names one, and stay as they are
// under C, whatever LANGUAGE says (the C locale has no other language).
TEST(Notices, ComeInTheUsersLanguage) {
  const struct {
    const char* locale;
    // A list in order of preference, parted by colons: with "de:en_GB" the German entry is passed
    // over and the English texts answer.
    const char* language;
    std::vector<std::string> notices;
  } cases[] = {
      {nullptr,
       nullptr,
       {"mand.2 guardado: 90 000 pontos", "mand.0 danificado", "julia.0 não existe"}},
      {nullptr,
       "en",
       {"mand.2 guardado: 90 000 pontos", "mand.0 danificado", "julia.0 não existe"}},
      {"C.UTF-8",
       "pt",
       {"mand.2 guardado: 90 000 pontos", "mand.0 danificado", "julia.0 não existe"}},
      {"C.UTF-8",
       "en",
       {"mand.2 saved: 90 000 points", "mand.0 damaged", "julia.0 does not exist"}},
      {"C.UTF-8",
       "de:en_GB",
       {"mand.2 saved: 90 000 points", "mand.0 damaged", "julia.0 does not exist"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.locale ? c.locale : "C")
                                    << " LANGUAGE=" << (c.language ? c.language : "(none)"));
    const std::string dir = scratch_dir("notices_language");
    // A first word of -1 makes mand.0 damaged, while julia.0 is left out on purpose. One run thus
    // gives three kinds of notice: saved, damaged and not existing.
    write_words(dir + "/mand.0", {-1, 0, 0, 300, 300});
    // The viewer is entered from a program already running, so the first ten characters of its
    // entry script are cut, the length of "wait 2100\n".
    const std::string script = "log log.txt\n" + enter_mandelbrot() + kCdn + kRender +
                               leave_screen() + enter_viewer().substr(10) + kGo1 + kGo2 +
                               leave_and_end();
    const auto r = run_program(dir, script, [&] { testsupport::in_locale(c.locale, c.language); });
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(notice_texts(dir + "/log.txt"), c.notices);
  }
}

}  // namespace
