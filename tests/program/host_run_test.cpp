// How the hosts start and end a run: a bad script is refused before the program starts,
// a run that outlives its script is ended, and no display means no window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "tests/support/program.h"

namespace {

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
std::pair<int, std::string> run_with(const std::string& dir, void (*prepare)()) {
  std::string err_path = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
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

}  // namespace
