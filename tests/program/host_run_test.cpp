// How the hosts start and end a run: a bad script is refused before the program starts,
// a run that outlives its script is ended, no display means no window, and closing the
// window ends the program as its quit does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "screen_checks.h"
#include "shell/credits.h"
#include "tests/support/program.h"

namespace {

using screenchecks::notice_texts;
using screenchecks::write_words;
using testsupport::run_program;
using testsupport::scratch_dir;

TEST(HostRun, BadScriptIsRefusedBeforeTheProgramStarts) {
  std::string dir = scratch_dir("host_run_bad_script");
  testsupport::run_result r = run_program(dir, "log events.log\nwait 100\nmove 10 500\n");
  EXPECT_EQ(r.exit_code, 64);
  EXPECT_EQ(r.err, "fractais: " + dir + "/script.txt:3: bad y \"500\" (0..479)\n");
  EXPECT_EQ(r.out, "");  // no credit lines: nothing ran
  EXPECT_FALSE(std::filesystem::exists(dir + "/events.log"));
}

TEST(HostRun, ProgramStillRunningAMinuteAfterTheScriptIsEnded) {
  std::string dir = scratch_dir("host_run_timeout");
  testsupport::run_result r = run_program(dir, "log events.log\nwait 100\n");
  EXPECT_EQ(r.exit_code, 124);
  EXPECT_NE(r.err.find("still running"), std::string::npos) << r.err;
  std::vector<std::string> log = testsupport::read_lines(dir + "/events.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "60100.000 exit 124");
}

// Runs the program in `dir` with standard error to dir/stderr.txt, after `prepare` has
// set the environment of the child; gives the exit code and standard error.
std::pair<int, std::string> run_with(const std::string& dir, const std::function<void()>& prepare) {
  std::string err_path = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    testsupport::in_locale();
    prepare();
    if (chdir(dir.c_str()) != 0 || !freopen(err_path.c_str(), "w", stderr)) _exit(127);
    execl(FRACTAIS_EXE, FRACTAIS_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(err_path);
  std::string err(std::istreambuf_iterator<char>(in), {});
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err};
}

TEST(HostRun, NoDisplayEndsWithCode1) {
  auto [code, err] = run_with(scratch_dir("host_run_no_display"), [] {
    unsetenv("FRACTAIS_SCRIPT");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.rfind("fractais: não foi possível abrir o ecrã: ", 0), 0u) << err;
}

TEST(HostRun, AScriptThatIsAFolderIsRefused) {
  auto [code, err] =
      run_with(scratch_dir("host_run_folder_script"), [] { setenv("FRACTAIS_SCRIPT", "/", 1); });
  EXPECT_EQ(code, 64);
  EXPECT_EQ(err.rfind("fractais: cannot read script /", 0), 0u) << err;
}

// The window's close button, played by the script's `close`: in the menu, and in the
// middle of a rendering, which gives its file up as an ending signal does: the file that
// stood at the name stays (written in place, its old bytes go back), and a line says so.
TEST(HostRun, ClosingTheWindowEndsTheProgramAsItsQuitDoes) {
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const std::string click_mandelbrot = "move 190 144\nwait 20\ndown left\nwait 20\nup left\n";
  const std::string click_window = "move 250 300\nwait 20\ndown left\nwait 20\nup left\n";
  const std::string menu = "wait 2500\nclose\n";
  const std::string rendering =
      "wait 2100\n" + click_mandelbrot + "wait 300\n" + click_window + "wait 50\nclose\n";
  const struct {
    const char* where;
    std::string script;
    bool file_before, in_place;
    std::string told;  // on standard error and in the log
    const char* end;
  } cases[] = {
      {"menu", menu, true, false, "", "2500.000 exit 0"},
      {"rendering, no file before", rendering, false, false,
       "mand.2 interrompido: não foi guardado", "2530.000 exit 0"},
      {"rendering", rendering, true, false, "mand.2 interrompido: o anterior foi mantido",
       "2530.000 exit 0"},
      {"rendering in place", rendering, true, true, "mand.2 interrompido: o anterior foi mantido",
       "2530.000 exit 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string dir = scratch_dir("host_run_close");
    std::ofstream(dir + "/events.log").flush();
    if (c.file_before) write_words(dir + "/mand.2", before);
    if (c.in_place) {
      for (const char* name : {"/events.log", "/mand.2"}) chmod((dir + name).c_str(), 0666);
      chmod(dir.c_str(), 0555);
    }
    const testsupport::run_result r = run_program(
        dir, "log events.log\n" + c.script,
        c.in_place ? &testsupport::without_permission_override : +[] {});
    chmod(dir.c_str(), 0755);
    if (r.exit_code == 77) GTEST_SKIP() << "permissions cannot be made to hold here";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(credit_authors) + "\r\n" + credit_organisation);
    EXPECT_EQ(r.err, c.told.empty() ? "" : "fractais: " + c.told + "\n");
    EXPECT_EQ(notice_texts(dir + "/events.log"),
              c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    std::vector<std::string> log = testsupport::read_lines(dir + "/events.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.end);
    EXPECT_EQ(std::filesystem::exists(dir + "/mand.2"), c.file_before);
    if (c.file_before) {
      EXPECT_EQ(testsupport::read_words(dir + "/mand.2"), before);
    }
    for (const auto& e : std::filesystem::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
}

// What the headless host itself reads and writes: a script too long or never ending, a
// script whose error would echo control bytes (its own or its name's) or megabytes, a log
// that cannot be written.
TEST(HostRun, TheHeadlessHostsOwnInputsAreRefusedCleanly) {
  constexpr size_t kLimit = size_t(16) << 20;
  // A script of exactly `size` bytes that closes the window at once.
  auto closing_script_of = [](size_t size) {
    std::string s = "close\n#";
    s.resize(size, ' ');
    return s;
  };
  struct Case {
    const char* name;
    std::string script;  // written as the script file, unless `path` is given
    const char* path;    // FRACTAIS_SCRIPT itself
    int code;
    std::string err_start;            // standard error begins so
    size_t err_at_most;               // and has at most so many bytes
    std::string file = "script.txt";  // the script file's name, when `path` is not given
  };
  const std::vector<Case> cases = {
      {"a device that never ends", "", "/dev/zero", 64,
       "fractais: script /dev/zero is larger than 16 MiB\n", 100},
      {"one byte over the limit", closing_script_of(kLimit + 1), nullptr, 64, "fractais: script ",
       200},
      {"exactly the limit", closing_script_of(kLimit), nullptr, 0, "", 0},
      {"a long word", std::string(3'000'000, 'x'), nullptr, 64, "fractais: ", 300},
      {"control bytes", "\x1b]0;title\x07\x1b[2J\n", nullptr, 64, "fractais: ", 300},
      {"control bytes in the script's name", "bogus\n", nullptr, 64, "fractais: ", 300,
       "\x1b[2J\x1b]0;title\x07.txt"},
      {"a log on a device", "log /dev/full\nwait 2500\nclose\n", nullptr, 73,
       "fractais: cannot write log /dev/full: not a regular file", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = scratch_dir("host_run_inputs");
    std::string path = c.path ? c.path : dir + "/" + c.file;
    if (!c.path) std::ofstream(path, std::ios::binary) << c.script;
    auto [code, err] = run_with(dir, [&] {
      setenv("FRACTAIS_SCRIPT", path.c_str(), 1);
      if (!freopen("/dev/null", "w", stdout)) _exit(127);
    });
    EXPECT_EQ(code, c.code) << err.substr(0, 300);
    EXPECT_EQ(err.rfind(c.err_start, 0), 0u) << err.substr(0, 300);
    EXPECT_LE(err.size(), c.err_at_most) << err.substr(0, 300);
    for (char ch : err) ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << err;
  }
}

}  // namespace
