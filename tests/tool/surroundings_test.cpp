// fractais-tool where the user's surroundings are not what it expects: whatever stands at
// an output's name, inputs that are no files, signals in the middle of a command, limits
// and full disks, names and numbers that are not what they seem. A refusal is always one
// line and exit code 2, and leaves every file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/midway.h"
#include "tests/support/program.h"
#include "tests/tool/tool_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_bytes;
using testsupport::read_png;
using testsupport::scratch_dir;
using testsupport::without_permission_override;
using tooltest::names_in;
using tooltest::result;
using tooltest::tool;

// The view that the Mandelbrot commands share: left edge, top edge and width in hundredths.
// Options are added behind it by with().
const std::vector<std::string> kMandView = {"mand", "-200", "-150", "300"};

// Works on a copy of a, so kMandView can be extended again and again. Calls nest to build a
// command from left to right, and the output name is put last because the signal tests take it
// from args.back().
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A folder holding a complete mand.2 of step 6, made by the tool.
std::string folder_with_mand2(const std::string& name) {
  std::string dir = scratch_dir(name);
  const result r = tool(dir, with(with({"render"}, kMandView), {"--step", "6", "-o", "mand.2"}));
  EXPECT_EQ(r.code, 0) << r.err;
  return dir;
}

void write_file(const std::string& path, const std::string& bytes, mode_t mode) {
  // The temporary stream is closed at the end of this statement, so the bytes are written before
  // chmod takes the write permission away. Setting the mode afterwards also makes it independent
  // of the umask.
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

struct stat_of {
  // lstat looks at the name itself and does not follow a link, so a link that was left standing
  // can be told from a regular file that took its place.
  explicit stat_of(const std::string& path) { ok = lstat(path.c_str(), &st) == 0; }
  bool ok;
  struct stat st {};
  mode_t type() const { return st.st_mode & S_IFMT; }
  mode_t bits() const { return st.st_mode & 07777; }
};

// The one line of a refusal, naming `message`.
void expect_refusal(const result& r, const std::string& message, const std::string& what) {
  EXPECT_EQ(r.code, 2) << what << ": " << r.err;
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(r.err.rfind("fractais-tool: ", 0), 0u) << what << ": " << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << what << ": " << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
}

// For a child: permissions hold (also for root) and new files are 0666 less 022.
void as_a_user() {
  // A new file then gets 0666 & ~022 = 0644, the mode expected where a link is replaced.
  umask(022);
  without_permission_override();
}

// Each kind of thing at the output's name is tried with each of the three writing commands. A case
// either ends in a replaced file with the expected mode or in a refusal that leaves the same
// object in place.
TEST(ToolOutputs, OnlyANewNameAWritableFileOrALinkIsReplaced) {
  struct standing {
    const char* name;
    std::function<bool(const std::string& path)> make;  // false: cannot be made here
    const char* refusal;                                // nullptr: replaced
    mode_t bits_after;                                  // of the file that replaced it
  };
  const std::vector<standing> cases = {
      {"a 0600 file", [](const std::string& p) { return write_file(p, "old", 0600), true; },
       nullptr, 0600},
      {"a 0750 file", [](const std::string& p) { return write_file(p, "old", 0750), true; },
       nullptr, 0750},
      {"a link to a file elsewhere",
       [](const std::string& p) {
         write_file(p + ".target", "old", 0600);
         // The target is relative and is looked up in the link's own folder. As p ends in "/out",
         // it names the file written just before.
         return symlink("out.target", p.c_str()) == 0;
       },
       nullptr, 0644},
      {"a 0444 file", [](const std::string& p) { return write_file(p, "old", 0444), true; },
       "Permission denied", 0},
      {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
       "not a regular file", 0},
      {"a character device",
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "not a regular file", 0},
  };
  // The source lives in a folder of its own because "tool_outputs" is emptied for every
  // combination.
  const std::string source = folder_with_mand2("tool_outputs_source") + "/mand.2";
  const std::vector<std::vector<std::string>> commands = {
      {"png", source, "-o", "out"},
      with(with({"image"}, kMandView), {"--size", "40x30", "-o", "out"}),
      with(with({"render"}, kMandView), {"--step", "9", "-o", "out"}),
  };
  for (const standing& c : cases) {
    for (const auto& command : commands) {
      const std::string what = std::string(c.name) + " at the output of " + command[0];
      const std::string dir = scratch_dir("tool_outputs");
      const std::string out = dir + "/out";
      // Making a device needs a privilege that ordinary users lack, so a failure here leaves out
      // the combination instead of failing the test.
      if (!c.make(out)) {
        std::cout << "not tried here: " << what << "\n";
        continue;
      }
      const stat_of before(out);
      const std::set<std::string> names = names_in(dir);
      const result r = tool(dir, command, as_a_user);
      // Code 77 comes from without_permission_override. It would come again for every later
      // combination, so the whole test is skipped.
      if (r.code == 77) GTEST_SKIP() << "permissions cannot be made to hold for root here";
      const stat_of after(out);
      ASSERT_TRUE(after.ok) << what;
      std::set<std::string> expected = names;
      if (c.refusal == nullptr) expected.insert("out");
      EXPECT_EQ(names_in(dir), expected) << what;
      // A replaced file passes its mode on to the new one, 0600 or 0750 here. A replaced link does
      // not pass on the 0600 of its target.
      EXPECT_EQ(after.bits(), c.refusal ? before.bits() : c.bits_after) << what;
      if (c.refusal != nullptr) {
        expect_refusal(r, std::string("cannot write out: ") + c.refusal, what);
        EXPECT_EQ(after.type(), before.type()) << what;
        // The same inode shows that the object was left alone, not removed and made again with
        // equal properties.
        EXPECT_EQ(after.st.st_ino, before.st.st_ino) << what;
        // Only a regular file is read back, since opening a FIFO that has no writer would block
        // the test.
        if (S_ISREG(after.st.st_mode)) {
          EXPECT_EQ(read_bytes(out).size(), 3u) << what;
        }
      } else {
        EXPECT_EQ(r.code, 0) << what << ": " << r.err;
        EXPECT_TRUE(S_ISREG(after.st.st_mode)) << what;
        // Any picture is longer than the three bytes of "old", so a greater size shows that new
        // contents arrived.
        EXPECT_GT(after.st.st_size, 3) << what;
      }
      // Still three bytes in the target: the output took the place of the link and was not written
      // through it.
      if (fs::exists(out + ".target")) {
        EXPECT_EQ(read_bytes(out + ".target").size(), 3u) << what;
      }
    }
  }
}

TEST(ToolOutputs, RenderRefusesANameOfTheOtherKind) {
  // Here c is given in hundredths, so -75 and 10 mean -0.75 + 0.10i.
  const std::vector<std::string> julia = {"julia", "-200", "-200", "400", "--c", "-75", "10"};
  // Names of the other kind are refused whatever their number, and JULIA.DEM shows that capitals
  // make no difference to it. The last two cases are names of the picture's own kind and must go
  // through.
  const struct {
    std::vector<std::string> view;
    const char* out;
    bool refused;
  } cases[] = {
      {kMandView, "julia.5", true}, {kMandView, "JULIA.DEM", true}, {julia, "mand.3", true},
      {julia, "julia.dem", true},   {kMandView, "mand.12", false},  {julia, "julia.4", false},
  };
  for (const auto& c : cases) {
    const std::string what = c.view[0] + " -o " + c.out;
    const std::string dir = scratch_dir("tool_kind_names");
    const result r = tool(dir, with(with({"render"}, c.view), {"--step", "9", "-o", c.out}));
    if (c.refused) {
      // The text goes on with the kind of file the name belongs to, so only the part common to the
      // refused cases is compared.
      expect_refusal(r, std::string("cannot write ") + c.out + ": the name is one of a ", what);
      EXPECT_TRUE(fs::is_empty(dir)) << what;
    } else {
      EXPECT_EQ(r.code, 0) << what << ": " << r.err;
      EXPECT_EQ(names_in(dir), std::set<std::string>{c.out}) << what;
    }
  }
}

TEST(ToolInputs, OnlyRegularFilesAreReadEachWithItsReason) {
  const std::string dir = folder_with_mand2("tool_inputs");
  mkfifo((dir + "/mand.7").c_str(), 0644);
  mkfifo((dir + "/picture.pcx").c_str(), 0644);
  // Reading this device never comes to an end, so the tool has to look at what the link leads to
  // before it reads.
  ASSERT_EQ(symlink("/dev/zero", (dir + "/mand.3").c_str()), 0);
  fs::copy_file(dir + "/mand.2", dir + "/mand.4");
  // Mode 0 stops root only once the capabilities are dropped, which is why each command below runs
  // with as_a_user.
  chmod((dir + "/mand.4").c_str(), 0);
  // What stands there is told before the system's reason (the open's is "Permission
  // denied" here).
  mkfifo((dir + "/mand.6").c_str(), 0);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"info", "mand.7"}, "cannot read mand.7: not a regular file"},
      {{"png", "mand.7", "-o", "out.png"}, "cannot read mand.7: not a regular file"},
      {{"info", "--json", "mand.3"}, "cannot read mand.3: not a regular file"},
      {{"png", "mand.3", "-o", "out.png"}, "cannot read mand.3: not a regular file"},
      {{"png", "picture.pcx", "-o", "out.png"}, "cannot read picture.pcx: not a regular file"},
      {{"info", "mand.4"}, "cannot read mand.4: Permission denied"},
      {{"png", "mand.4", "-o", "out.png"}, "cannot read mand.4: Permission denied"},
      {{"info", "mand.6"}, "cannot read mand.6: not a regular file"},
  };
  // Taken after everything is set up and used for all cases: none of them may add out.png or
  // anything else to the folder.
  const std::set<std::string> names = names_in(dir);
  for (const auto& c : cases) {
    const std::string what = c.args[0] + " " + c.args[1];
    // Where an open waits on the FIFO, the alarm ends it.
    const result r = tool(dir, c.args, [] {
      // A pending alarm survives exec. A tool that hangs is then killed by SIGALRM and gives a
      // code other than 2, so the case fails instead of blocking the test run.
      alarm(10);
      as_a_user();
    });
    if (r.code == 77) GTEST_SKIP() << "permissions cannot be made to hold for root here";
    expect_refusal(r, c.message, what);
    EXPECT_EQ(names_in(dir), names) << what;
  }
}

TEST(ToolInputs, KindGivenForAFileOfAnotherName) {
  const std::string dir = folder_with_mand2("tool_inputs_kind");
  ASSERT_EQ(tool(dir, {"render", "julia", "-200", "-200", "400", "--c", "-75", "10", "--step", "6",
                       "-o", "julia.2"})
                .code,
            0);
  fs::copy_file(dir + "/mand.2", dir + "/saved-mand");
  fs::copy_file(dir + "/julia.2", dir + "/saved-julia");
  // The same bytes as saved-mand: the contents cannot tell the two apart, only --kind does.
  fs::copy_file(dir + "/mand.2", dir + "/saved-map");

  const result unknown = tool(dir, {"info", "saved-mand"});
  expect_refusal(unknown, "saved-mand: unknown file kind", "no --kind");
  EXPECT_NE(unknown.err.find("--kind"), std::string::npos) << unknown.err;

  const struct {
    const char* kind;
    const char* file;
    // The file with the same contents under a name that tells its kind, against which the picture
    // is compared.
    const char* as_named;
    const char* title;
  } cases[] = {
      {"mand", "saved-mand", "mand.2", "Mandelbrot picture"},
      {"julia", "saved-julia", "julia.2", "Julia picture"},
      {"map", "saved-map", "mand.2", "map of the Julia screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const result info = tool(dir, {"info", "--kind", c.kind, c.file});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find(std::string(c.file) + ": " + c.title), std::string::npos) << info.out;
    ASSERT_EQ(tool(dir, {"png", "--kind", c.kind, c.file, "-o", "given.png"}).code, 0);
    ASSERT_EQ(tool(dir, {"png", c.as_named, "-o", "named.png"}).code, 0);
    // The decoded pixels must agree whether the kind came from the option or from the name. For
    // the map this means that its PNG looks the same as that of the Mandelbrot picture.
    EXPECT_EQ(read_png(dir + "/given.png").rgb, read_png(dir + "/named.png").rgb);
  }
}

// Every signal that ends a command.
const int kEnding[] = {SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                       SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// Each signal that ends a command, sent while the command has its temporary output (or
// the scratch folder of `render`) beside the output, not yet renamed: every run is
// stopped while that is so and only then signalled, so that it is known to come in the
// middle. Afterwards the folder holds what it held before, the earlier file unchanged
// (or, when the signal was held back across the rename, replaced whole), and the tool
// ended by the signal.
TEST(ToolSignals, InterruptedRenderAndImageLeaveNothing) {
  const std::vector<uint8_t> old_bytes = {1, 2, 3, 4};
  struct command {
    std::vector<std::string> args;
    std::vector<uint8_t> whole;  // the output of a run to its end
  };
  std::vector<command> commands = {
      {with(with({"render"}, kMandView), {"--step", "1", "-o", "mand.2"}), {}},
      {with(with({"image"}, kMandView), {"--size", "900x900", "--threads", "2", "-o", "out.png"}),
       {}},
  };
  for (command& c : commands) {
    const std::string dir = scratch_dir("tool_signals_whole");
    ASSERT_EQ(tool(dir, c.args).code, 0);
    c.whole = read_bytes(dir + "/" + c.args.back());
  }
  for (const int sig : kEnding) {
    for (const command& c : commands) {
      // At the start of the command, and some way into it.
      for (const unsigned after_us : {0u, 5000u}) {
        const std::string what = c.args[0] + " ended by " + strsignal(sig) + " after " +
                                 std::to_string(after_us) + " us";
        const std::string dir = scratch_dir("tool_signals");
        const std::string out = dir + "/" + c.args.back();
        bool caught = false, held = false;
        int status = 0;
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
          // A run not caught in the middle has written its output: each starts afresh, and
          // is caught as soon as it can be.
          write_file(out, std::string(old_bytes.begin(), old_bytes.end()), 0644);
          const pid_t pid = tooltest::start(dir, c.args, [] {
            for (int s : kEnding) signal(s, SIG_DFL);
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
          });
          // The scratch folder of `render` stays a moment after its file is moved out.
          caught = testsupport::stop_midway(
              pid, [&] { return testsupport::has_dot_name(dir) && read_bytes(out) == old_bytes; },
              attempt == 0 ? after_us : 0, &status);
          if (!caught) continue;
          held = testsupport::holds_back(pid, sig);
          kill(pid, sig);
          kill(pid, SIGCONT);
          waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(caught) << what << ": never caught in the middle";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": " << status;
        EXPECT_EQ(names_in(dir), std::set<std::string>{c.args.back()}) << what;
        const std::vector<uint8_t> left = read_bytes(out);
        EXPECT_TRUE(left == old_bytes || (held && left == c.whole))
            << what << ": " << left.size() << " bytes";
      }
    }
  }

  // Under nohup the hangup is ignored, and the command goes on to its end.
  for (const command& c : commands) {
    const std::string dir = scratch_dir("tool_signals_ignored");
    bool caught = false;
    int status = 0;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      const pid_t pid = tooltest::start(dir, c.args, [] { signal(SIGHUP, SIG_IGN); });
      caught = testsupport::stop_midway(
          pid, [&] { return testsupport::has_dot_name(dir); }, 0, &status);
      if (!caught) continue;
      kill(pid, SIGHUP);
      kill(pid, SIGCONT);
      const result r = tooltest::finish(dir, pid);
      EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
    }
    EXPECT_TRUE(caught) << c.args[0] << ": never caught in the middle";
    EXPECT_EQ(read_bytes(dir + "/" + c.args.back()), c.whole) << c.args[0];
  }
}

// A limit on the size of the files the tool may write.
std::function<void()> file_size_limit(rlim_t bytes) {
  // The limit is captured by value because the function runs later, in the child. Writing past it
  // also raises SIGXFSZ, whose default action kills the process, so the expected "File too large"
  // needs a tool that survives the signal.
  return [bytes] {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// The folder as a file system of 64 KiB of its own, in a mount namespace of the child's.
// Exit 77 where that cannot be had.
std::function<void()> full_disk(const std::string& dir) {
  return [dir] {
    // The order matters. The child first gets its own mount namespace, then makes all mounts
    // private so that nothing spreads to the rest of the system, and only then covers the folder
    // with the small file system. The last chdir is needed because the working directory still
    // refers to the folder underneath.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0 || chdir(dir.c_str()) != 0)
      _exit(77);
  };
}

TEST(ToolMessages, OneLineWithTheRightReasonAndNothingLeft) {
  const std::string dir = folder_with_mand2("tool_messages");
  const std::vector<uint8_t> menu = read_bytes(testsupport::build_file("menu.pcx"));
  ASSERT_GT(menu.size(), 20000u);
  std::vector<uint8_t> one_plane = menu, small_window = menu;
  one_plane[65] = 1;
  small_window[8] = 63;  // right edge 319
  small_window[9] = 1;
  for (const auto& [name, bytes] :
       {std::pair{"cut.pcx", std::vector<uint8_t>(menu.begin(), menu.end() - 500)},
        std::pair{"one-plane.pcx", one_plane}, std::pair{"small.pcx", small_window}})
    write_file(dir + "/" + name, std::string(bytes.begin(), bytes.end()), 0644);

  // Decimals that are not: --window LEFT TOP SPAN, --center CR CI --span S.
  auto window = [](const char* left, const char* top, const char* span) {
    return std::vector<std::string>{"image", "mand",   "--window", left, top,
                                    span,    "--size", "9x9",      "-o", "o.png"};
  };
  auto centre = [](const char* cr, const char* ci, const char* span) {
    return std::vector<std::string>{"image", "mand",   "--center", cr,   ci,     "--span",
                                    span,    "--size", "9x9",      "-o", "o.png"};
  };
  const struct {
    std::vector<std::string> args;
    std::string message;
    std::function<void()> in_child = nullptr;
  } cases[] = {
      {{"png", "mand.2", "--scale", "16", "-o", "big.png"},
       "cannot write big.png: File too large",
       file_size_limit(20000)},
      {with(with({"image"}, kMandView), {"--size", "2000x2000", "-o", "big.png"}),
       "cannot write big.png: File too large", file_size_limit(20000)},
      {with(with({"render"}, kMandView), {"--step", "1", "-o", "mand.5"}),
       "cannot write mand.5: File too large", file_size_limit(100000)},
      {with(with({"render"}, kMandView), {"--step", "1", "-o", "mand.5"}),
       "cannot write mand.5: No space left on device", full_disk(dir)},
      {with(with({"render"}, kMandView), {"--step", "9", "-o", "-"}),
       "cannot make a working folder in /proc: ", [] { setenv("TMPDIR", "/proc", 1); }},
      {{"render", "mand", "0x10", "-150", "300", "--step", "1", "-o", "mand.5"},
       "LEFT 0x10 is not a whole decimal number"},
      {{"render", "mand", "-200", "99999999999999999999", "300", "--step", "1", "-o", "mand.5"},
       "TOP 99999999999999999999 is out of range (16 bits: -32768 to 32767)"},
      {{"render", "mand", "-2.0", "-150", "300", "--step", "1", "-o", "mand.5"},
       "LEFT -2.0 is not a whole decimal number: values are in hundredths (-200 means -2.00)"},
      {{"render", "mand", "-200", "-150", "300", "--step", "0x5", "-o", "mand.5"},
       "--step 0x5 is not a whole decimal number"},
      {with(with({"image"}, kMandView),
            {"--size", "9x9", "--threads", "99999999999999999999", "-o", "out.png"}),
       "--threads 99999999999999999999 is out of range"},
      {window("-0x1p1", "-1.5", "3"), "--window LEFT -0x1p1 is not a decimal number"},
      {window("0X1.8P1", "-1.5", "3"), "--window LEFT 0X1.8P1 is not a decimal number"},
      {window(" -2", "-1.5", "3"), "--window LEFT  -2 is not a decimal number"},
      {window(".", "-1.5", "3"), "--window LEFT . is not a decimal number"},
      {window("-2", "+-1", "3"), "--window TOP +-1 is not a decimal number"},
      {window("-2", "e5", "3"), "--window TOP e5 is not a decimal number"},
      {window("-2", "-1.5", "1e5e3"), "--window SPAN 1e5e3 is not a decimal number"},
      {centre("inf", "0", "3"), "--center CR inf is not a decimal number"},
      {centre("0", "nan", "3"), "--center CI nan is not a decimal number"},
      {centre("0", "0", "1,5"), "--span 1,5 is not a decimal number"},
      {{"info", "\x1b[2J/mand.9"}, "cannot read \\x1B[2J/mand.9: No such file or directory"},
      {{"png", "cut.pcx", "-o", "out.png"}, "cut.pcx: damaged picture"},
      {{"png", "one-plane.pcx", "-o", "out.png"}, "one-plane.pcx: damaged picture"},
      {{"png", "small.pcx", "-o", "out.png"}, "small.pcx: damaged picture"},
  };
  const std::set<std::string> names = names_in(dir);
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    const result r = tool(dir, c.args, c.in_child);
    if (r.code == 77) {
      std::cout << "not tried here: " << what << "\n";
      continue;
    }
    expect_refusal(r, c.message, what);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << what;
    EXPECT_EQ(names_in(dir), names) << what;
  }
}

TEST(ToolMessages, JsonOfAPathThatIsNotUtf8ReportsEveryFile) {
  const std::string dir = folder_with_mand2("tool_json_bytes");
  // The byte 0xFF occurs nowhere in valid UTF-8, so this folder's name cannot stand in JSON as it
  // is.
  fs::create_directory(dir + "/d\xff");
  fs::copy_file(dir + "/mand.2", dir + "/d\xff/mand.2");
  const result r = tool(dir, {"info", "--json", "d\xff/mand.2", "mand.2"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // There is one object on each line, so the first newline separates the two files.
  const size_t nl = r.out.find('\n');
  ASSERT_NE(nl, std::string::npos) << r.out;
  const std::string first = r.out.substr(0, nl), second = r.out.substr(nl + 1);
  // The output holds two backslashes, which a JSON reader turns into one: d\xFF/mand.2. The flag
  // file_escaped tells such a name from one that really contains a backslash, and is left out for
  // the plain second name.
  EXPECT_NE(first.find("\"file\":\"d\\\\xFF/mand.2\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"file_escaped\":true"), std::string::npos) << first;
  EXPECT_NE(first.find("\"points_present\":2500"), std::string::npos) << first;
  EXPECT_NE(second.find("\"file\":\"mand.2\""), std::string::npos) << second;
  EXPECT_EQ(second.find("file_escaped"), std::string::npos) << second;
}

TEST(ToolMessages, OutputNamesUpToTheLongestAFolderTakes) {
  const std::string dir = folder_with_mand2("tool_long_names");
  // Linux file systems usually allow 255 bytes in a name. With 248 and 251 only 7 and 4 bytes
  // remain, so a temporary name made by adding a longer suffix would fail although the output's
  // own name fits.
  for (const size_t length : {248u, 251u, 255u}) {
    const std::string name(length, 'n');
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"png", "mand.2", "-o", name},
             with(with({"image"}, kMandView), {"--size", "9x9", "-o", name}),
             with(with({"render"}, kMandView), {"--step", "9", "-o", name})}) {
      const std::string what = args[0] + " -o a name of " + std::to_string(length) + " bytes";
      const result r = tool(dir, args);
      EXPECT_EQ(r.code, 0) << what << ": " << r.err;
      EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << what;
      EXPECT_EQ(names_in(dir), (std::set<std::string>{"mand.2", name})) << what;
      // The next command must again meet a name that does not exist yet.
      fs::remove(dir + "/" + name);
    }
  }
}

// Threads the system will not give: under a limit of address space (no room for the
// stacks of 1024), and as a user who may run no more processes (none at all). The
// picture is the same as the one of a single thread.
TEST(ToolLimits, ImageGoesOnWithTheThreadsItGets) {
  const std::string dir = scratch_dir("tool_threads_limit");
  // The second case runs as another user, who has to be able to create the output here.
  chmod(dir.c_str(), 0777);
  // Large enough for a thread for every 16,384 samples to want more threads than fit.
  const std::vector<std::string> view = with(kMandView, {"--size", "2000x1000"});
  // The picture to compare with is made without any limit and by one thread.
  ASSERT_EQ(tool(dir, with(with({"image"}, view), {"--threads", "1", "-o", "one.png"})).code, 0);
  const auto one = read_png(dir + "/one.png").rgb;
  // Without this check two unreadable pictures would count as equal.
  ASSERT_FALSE(one.empty());
  const struct {
    const char* name;
    std::function<void()> in_child = nullptr;
  } cases[] = {
      {"100 MB of address space",
       [] {
#ifdef __SANITIZE_ADDRESS__
         _exit(77);  // the sanitizer's shadow memory alone is far more
#endif
         // 100 MiB. With the common stack size of 8 MiB, twelve threads would already reserve 96
         // MiB, so thread creation fails long before 1024.
         const rlimit limit{100u << 20, 100u << 20};
         setrlimit(RLIMIT_AS, &limit);
       }},
      {"no more processes",
       [] {
#ifdef __SANITIZE_ADDRESS__
         setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak check at exit needs a thread
#endif
         const rlimit limit{1, 1};
         // The group is changed first, as the process may no longer do so once it has given up
         // root. The user must change too, because root is exempt from this limit. The running
         // process already counts as the one allowed, which leaves no room for a thread.
         if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &limit) != 0)
           _exit(77);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const result r =
        tool(dir, with(with({"image"}, view), {"--threads", "1024", "-o", "many.png"}), c.in_child);
    if (r.code == 77) {
      std::cout << "not tried here: " << c.name << "\n";
      continue;
    }
    EXPECT_EQ(r.code, 0) << r.err;
    // Getting fewer threads is no error to the user: nothing is printed and the code stays 0.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_png(dir + "/many.png").rgb, one);
    // Removed so that the next case cannot pass with this picture.
    fs::remove(dir + "/many.png");
  }
}

// A picture too large for the memory the tool may have: the workers' rows and bands do not
// fit. Either the picture is made with what there is, or the tool says so: never an
// abort, never a temporary left.
TEST(ToolLimits, ImageWithoutEnoughMemoryEndsCleanly) {
  const std::string dir = scratch_dir("tool_memory_limit");
  const result r =
      tool(dir, with(with({"image"}, kMandView), {"--size", "20000x20000", "-o", "v.png"}), [] {
#ifdef __SANITIZE_ADDRESS__
        _exit(77);  // the sanitizer's shadow memory alone is far more
#endif
        const rlimit limit{40000u << 10, 40000u << 10};
        setrlimit(RLIMIT_AS, &limit);
      });
  if (r.code == 77) GTEST_SKIP() << "no address-space limit under the sanitizer";
  if (r.code == 0) {
    EXPECT_EQ(read_png(dir + "/v.png").width, 20000u);
  } else {
    expect_refusal(r, "not enough memory", "image under 40 000 KiB");
    EXPECT_TRUE(fs::is_empty(dir));
  }
}

// A worker thread that finds no memory for its row (the caller's thread finds it): the
// picture or the movie is given up with the one line of a tool without memory, never an
// abort, and nothing is left.
TEST(ToolLimits, AWorkerWithoutMemoryGivesThePictureUp) {
  const std::string dir = scratch_dir("tool_worker_memory");
  // 322 columns: a row's 322 counts take 644 bytes, the size that fails.
  const std::vector<std::string> size = {"--size", "322x242", "--threads", "4"};
  const std::vector<std::vector<std::string>> commands = {
      with(with(with({"image"}, kMandView), size), {"-o", "v.png"}),
      with(with(with({"movie"}, kMandView), size),
           {"--to-window", "-0.75", "0.1", "0.01", "--seconds", "0.2", "-o", "m.mp4"}),
  };
  for (const auto& command : commands) {
    const result r = tool(dir, command, [] {
#ifdef __SANITIZE_ADDRESS__
      _exit(77);  // the sanitizer's malloc must come first
#endif
      setenv("LD_PRELOAD", FAILING_MALLOC, 1);
      setenv("FAILING_MALLOC_SIZE", "644", 1);
    });
    if (r.code == 77) GTEST_SKIP() << "no preloaded malloc under the sanitizer";
    expect_refusal(r, "not enough memory", command[0] + " with a worker without memory");
    EXPECT_TRUE(fs::is_empty(dir)) << command[0];
  }
}

// Standard output that takes nothing, or fills up: every command ends with one line and
// exit code 2, never 0.
TEST(ToolOutputs, StandardOutputThatFailsIsOneLineAndExitTwo) {
  const std::string dir = folder_with_mand2("tool_stdout_fails");
  fs::create_directory(dir + "/small");
  const std::function<void()> devfull = [] {
    if (freopen("/dev/full", "w", stdout) == nullptr) _exit(77);
  };
  // A folder of 16 KiB of its own; a text of every file does not fit.
  const std::function<void()> smallfolder = [dir] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", (dir + "/small").c_str(), "tmpfs", 0, "size=16k") != 0 ||
        freopen((dir + "/small/out").c_str(), "w", stdout) == nullptr)
      _exit(77);
  };
  std::vector<std::string> many = {"info"};
  for (int i = 0; i < 199; ++i) many.push_back("mand.2");
  const struct {
    std::vector<std::string> args;
    std::function<void()> in_child;
  } cases[] = {
      {{"info", "mand.2"}, devfull},
      {{"info", "--json", "mand.2"}, devfull},
      {many, smallfolder},
      {{"--help"}, devfull},
      {{"image", "--help"}, devfull},
      {{"png", "mand.2", "-o", "-"}, devfull},
      {with(with({"image"}, kMandView), {"--size", "99x99", "-o", "-"}), devfull},
      {with(with({"render"}, kMandView), {"--step", "9", "-o", "-"}), devfull},
      {with(with({"render"}, kMandView), {"--step", "1", "-o", "-"}), smallfolder},
  };
  const std::set<std::string> names = names_in(dir);
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a.size() > 20 ? "… " : a + " ";
    const result r = tool(dir, c.args, c.in_child);
    if (r.code == 77) {
      std::cout << "not tried here: " << what << "\n";
      continue;
    }
    expect_refusal(r, "cannot write standard output: No space left on device", what);
    EXPECT_EQ(names_in(dir), names) << what;
  }
}

// -o - on a terminal is refused before anything is made.
TEST(ToolOutputs, DashOnATerminalIsRefused) {
  const std::string dir = folder_with_mand2("tool_stdout_terminal");
  const std::function<void()> terminal = [] {
    const int pty = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty < 0 || grantpt(pty) != 0 || unlockpt(pty) != 0) _exit(77);
    const int tty = open(ptsname(pty), O_RDWR | O_NOCTTY);
    if (tty < 0 || dup2(tty, STDOUT_FILENO) < 0) _exit(77);
  };
  const std::set<std::string> names = names_in(dir);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"png", "mand.2", "-o", "-"},
           with(with({"image"}, kMandView), {"--size", "9x9", "-o", "-"}),
           with(with({"render"}, kMandView), {"--step", "9", "-o", "-"})}) {
    const result r = tool(dir, args, terminal);
    if (r.code == 77) GTEST_SKIP() << "no terminal to be had";
    expect_refusal(r, "will not write to a terminal: pipe the output, or give -o FILE", args[0]);
    EXPECT_EQ(names_in(dir), names) << args[0];
  }
}

}  // namespace
