// The data files under hostile surroundings, through the whole program: a save that fails
// on the way, a file-size limit, files the program may read but not write, and names at
// which something other than a regular file stands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen_checks.h"
#include "shell/credits.h"
#include "shell/palette.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;
using namespace screenchecks;
using testsupport::read_bytes;
using testsupport::read_dump;
using testsupport::read_words;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::without_permission_override;

const std::string kCdn = click(310, 430), kSupp1 = click(575, 297);
const std::string kRender = click(250, 210, 20, 3000);
// The right button held from before the click: the rendering stops after its first point.
const std::string kAbortedRender =
    "move 250 210\nwait 20\ndown right\nwait 20\ndown left\nwait 20\nup left\nwait 300\n"
    "up right\nwait 300\n";
const std::string kShowMand = click(150, 200, 20, 500);

const std::vector<int16_t> kBefore = {2, -200, -150, 300, 300, 57};

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}
const std::set<std::string> kRunFiles = {"log.txt", "script.txt", "stderr.txt", "stdout.txt"};
std::set<std::string> with_run_files(std::set<std::string> names) {
  names.insert(kRunFiles.begin(), kRunFiles.end());
  return names;
}

// The program may write files of at most `bytes` bytes; with `ignored`, the signal of a
// write past that is ignored from the start (as under the shell's trap '' XFSZ).
std::function<void()> file_size_limit(rlim_t bytes, bool ignored) {
  return [=] {
    if (ignored) std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// The colour indices of a `shot` (a PNG is small enough to pass a file-size limit that a
// dump would not): each colour of the start-up palette, as the adapter turns it into
// 8 bits, is taken back to its index; empty when the shot is missing.
screen indices_of_shot(const std::string& path) {
  const testsupport::rgb_picture shot = testsupport::read_png(path);
  if (shot.width != 640 || shot.height != 480) return {};
  auto to8 = [](unsigned v) { return (v * 255 + 31) / 63; };
  screen s(640 * 480);
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) {
      const uint8_t* p = shot.at(x, y);
      uint8_t index = 0xFF;
      for (uint8_t i = 0; i < 16; ++i)
        if (to8(startpalette[i][0]) == p[0] && to8(startpalette[i][1]) == p[1] &&
            to8(startpalette[i][2]) == p[2])
          index = i;
      s[y * 640 + x] = index;
    }
  return s;
}

TEST(DataFiles, AFailedSaveKeepsTheFileBeforeItAndShowsColourTwoFromTheFailure) {
  // The counts of a good step-1 rendering of the start window.
  const std::string good = scratch_dir("datafiles_good");
  ASSERT_EQ(run_program(good, enter_mandelbrot() + kCdn + kRender + leave_and_end()).exit_code, 0);
  const std::vector<int16_t> words = read_words(good + "/mand.2");
  ASSERT_EQ(words.size(), 5u + 90000u);

  const std::string dir = scratch_dir("datafiles_full");
  write_words(dir + "/mand.2", kBefore);
  // Room for 100,000 bytes: the step-1 file (180,010) fails on the way; the aborted
  // rendering into mand.3 fits. The cursor is moved off the picture for the shot.
  const std::string script = "log log.txt\n" + enter_mandelbrot() + kCdn + kRender +
                             "move 600 20\nwait 20\nshot shown.png\n" + kSupp1 + kAbortedRender;
  const auto r = run_program(dir, script + leave_and_end(), file_size_limit(100000, true));
  const screen s = indices_of_shot(dir + "/shown.png");
  EXPECT_EQ(r.exit_code, 0) << r.err;

  EXPECT_EQ(read_words(dir + "/mand.2"), kBefore);
  EXPECT_EQ(read_words(dir + "/mand.3"), (std::vector<int16_t>{1, -200, -150, 300, 300, words[5]}));
  EXPECT_EQ(names_in(dir), with_run_files({"mand.2", "mand.3", "shown.png"}));
  // Only the aborted rendering beeped "saved".
  EXPECT_EQ(beep_lengths(dir + "/log.txt"), (std::vector<double>{100.0}));

  // Right up to the point whose write failed, colour 2 from there on.
  ASSERT_FALSE(s.empty());
  auto pixel = [&](size_t n) { return at(s, 101 + int(n / 300), 61 + int(n % 300)); };
  size_t failed = 0;
  while (failed < 90000 && pixel(failed) == readerband(words[5 + failed])) ++failed;
  EXPECT_LT(failed, 90000u);
  int not_two = 0;
  for (size_t n = failed; n < 90000; ++n) not_two += pixel(n) != 2;
  EXPECT_EQ(not_two, 0) << "from point " << failed;
}

TEST(DataFiles, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
  const std::string dir = scratch_dir("datafiles_ulimit");
  write_words(dir + "/mand.2", kBefore);
  const auto r = run_program(dir, enter_mandelbrot() + kCdn + kRender + leave_and_end(),
                             file_size_limit(100000, false));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, std::string(credit_authors) + "\r\n" + credit_organisation);
  EXPECT_EQ(read_words(dir + "/mand.2"), kBefore);
}

TEST(DataFiles, ReadOnlyFilesAreReadAndNeverWritten) {
  const std::string reference = scratch_dir("datafiles_map");
  ASSERT_EQ(run_program(reference, enter_julia() + "dump julia.raw\n" + leave_and_end()).exit_code,
            0);
  const screen map = read_dump(reference + "/julia.raw");
  ASSERT_FALSE(map.empty());

  const std::vector<int16_t> shown = {99, 1, 2, 3, 3, 60};
  const struct {
    const char* name;
    fs::perms map_mode;  // of a good julia.dem in the current folder
  } cases[] = {
      {"map read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
      {"map unreadable: the one beside the program", fs::perms::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("datafiles_readonly");
    fs::copy_file(testsupport::build_file("julia.dem"), dir + "/julia.dem");
    fs::permissions(dir + "/julia.dem", c.map_mode);
    write_words(dir + "/mand.0", shown);
    write_words(dir + "/mand.2", kBefore);
    for (const char* name : {"mand.0", "mand.2"})
      fs::permissions(dir + "/" + name, fs::perms::owner_read | fs::perms::others_read);
    // The map, a showing of mand.0, a rendering into mand.2.
    const std::string script = "log log.txt\n" + enter_julia() + "dump julia.raw\n" +
                               leave_screen() + click(190, 190) + kShowMand + "dump viewer.raw\n" +
                               leave_screen() + click(190, 144) + kRender;
    const auto r = run_program(dir, script + leave_and_end(), without_permission_override);
    if (r.exit_code == 77) GTEST_SKIP() << "permissions cannot be made to hold here";
    EXPECT_EQ(r.exit_code, 0) << r.err;

    EXPECT_EQ(read_dump(dir + "/julia.raw"), map);
    EXPECT_EQ(at(read_dump(dir + "/viewer.raw"), 10, 63), readerband(60));
    // A file the program may not write is kept as it is, and no beep says "saved".
    EXPECT_EQ(read_words(dir + "/mand.2"), kBefore);
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), std::vector<double>{});
    EXPECT_EQ(names_in(dir),
              with_run_files({"julia.dem", "julia.raw", "mand.0", "mand.2", "viewer.raw"}));
  }
}

// Written in place, a file is written over its old bytes, which go back when the save
// does not complete; a save that completes leaves the new file alone, at its own length.
TEST(DataFiles, InAFolderThatTakesNoNewFileTheFileIsWrittenInPlace) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms folder =
      ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;  // 0555
  // A whole step-1 file (180,010 bytes) of other counts.
  std::vector<int16_t> whole_before = {1, -100, -100, 50, 50};
  for (int n = 0; n < 90000; ++n) whole_before.push_back(int16_t(1 + n % 101));
  enum class after { whole_step1, whole_step2, before, none };
  const struct {
    const char* name;
    const std::vector<int16_t>* before;  // nullptr: no file
    fs::perms mode;                      // of mand.2 before the rendering
    bool step1;                          // else the screen's step 2
    rlim_t limit;                        // on the size of files, 0 for none
    after mand2;
    std::vector<double> beeps;
    const char* notice;
  } cases[] = {
      {"the file may be written",
       &kBefore,
       rw,
       true,
       0,
       after::whole_step1,
       {100.0},
       "mand.2 guardado: 90 000 pontos"},
      {"a longer file before",
       &whole_before,
       rw,
       false,
       0,
       after::whole_step2,
       {100.0},
       "mand.2 guardado: 22 500 pontos"},
      {"the disk fills",
       &kBefore,
       rw,
       true,
       100000,
       after::before,
       {},
       "mand.2 não foi guardado: ficheiro demasiado grande (o anterior foi mantido)"},
      {"the limit below the old file's size",
       &whole_before,
       rw,
       true,
       40960,
       after::before,
       {},
       "mand.2 não foi guardado: ficheiro demasiado grande (o anterior foi mantido)"},
      {"a read-only file",
       &kBefore,
       ro,
       true,
       0,
       after::before,
       {},
       "mand.2 não foi guardado: sem permissão (o anterior foi mantido)"},
      {"no file", nullptr, rw, true, 0, after::none, {}, "mand.2 não foi guardado: sem permissão"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("datafiles_in_place");
    write_words(dir + "/log.txt", {});
    fs::permissions(dir + "/log.txt", rw);
    if (c.before != nullptr) {
      write_words(dir + "/mand.2", *c.before);
      fs::permissions(dir + "/mand.2", c.mode);
    }
    fs::permissions(dir, folder);
    const std::string script =
        "log log.txt\n" + enter_mandelbrot() + (c.step1 ? kCdn : "") + kRender + leave_and_end();
    const auto r = run_program(dir, script, [&] {
      without_permission_override();
      if (c.limit != 0) file_size_limit(c.limit, false)();
    });
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    if (r.exit_code == 77) GTEST_SKIP() << "permissions cannot be made to hold here";
    EXPECT_EQ(r.exit_code, 0) << r.err;

    const std::vector<int16_t> words = read_words(dir + "/mand.2");
    switch (c.mand2) {
      case after::whole_step1:
      case after::whole_step2: {
        const bool one = c.mand2 == after::whole_step1;
        EXPECT_EQ(words.size(), 5u + (one ? 90000u : 22500u));
        EXPECT_EQ(std::vector<int16_t>(words.begin(), words.begin() + 5),
                  (std::vector<int16_t>{int16_t(one ? 1 : 2), -200, -150, 300, 300}));
        break;
      }
      case after::before:
        EXPECT_EQ(words, *c.before);
        break;
      case after::none:
        EXPECT_FALSE(fs::exists(dir + "/mand.2"));
        break;
    }
    if (c.before != nullptr) {
      EXPECT_EQ(fs::status(dir + "/mand.2").permissions(), c.mode);
    }
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), c.beeps);
    EXPECT_EQ(notice_texts(dir + "/log.txt"), std::vector<std::string>{c.notice});
    std::set<std::string> names = {"log.txt", "script.txt", "stderr.txt", "stdout.txt"};
    if (c.before != nullptr) names.insert("mand.2");
    EXPECT_EQ(names_in(dir), names);
  }
}

TEST(DataFiles, OnlyRegularFilesAreReadAndALinkIsReplacedNotFollowed) {
  const std::string outside = scratch_dir("datafiles_outside") + "/kept";
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool read;      // the viewer shows what stands at mand.0
    bool replaced;  // a rendering puts its file at mand.2
  } cases[] = {
      {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, false, false},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, false, false},
      {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/full", p); }, false,
       true},
      {"link to a file elsewhere", [&](const std::string& p) { fs::create_symlink(outside, p); },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_words(outside, kBefore);
    const std::string dir = scratch_dir("datafiles_kinds");
    c.make(dir + "/mand.0");
    c.make(dir + "/mand.2");
    const std::string script =
        "log log.txt\n" + enter_viewer() + kShowMand + leave_screen() + click(190, 144) + kRender;
    // A program that waits on the FIFO is ended after a minute.
    const auto r = run_program(dir, script + leave_and_end(), [] { alarm(60); });
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::vector<double> expected;
    if (!c.read) expected.push_back(25.0);
    if (c.replaced) expected.push_back(100.0);
    EXPECT_EQ(beep_lengths(dir + "/log.txt"), expected);
    EXPECT_EQ(read_words(outside), kBefore);
    const fs::file_status mand2 = fs::symlink_status(dir + "/mand.2");
    if (c.replaced) {
      EXPECT_EQ(mand2.type(), fs::file_type::regular);
      EXPECT_EQ(read_words(dir + "/mand.2").size(), 5u + 22500u);
    } else {
      EXPECT_EQ(mand2.type(), fs::symlink_status(dir + "/mand.0").type());
    }
    EXPECT_EQ(names_in(dir), with_run_files({"mand.0", "mand.2"}));
  }
}

}  // namespace
