// The program ended from outside during a rendering: SIGTERM, SIGINT and SIGHUP leave no
// temporary file, the file that was there before stays as it was (or, when the signal
// came after the rename, the new one is whole), and the program ends by the signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_checks.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;
using namespace screenchecks;
using testsupport::read_words;
using testsupport::scratch_dir;

// The program started in `dir` under `script`, not waited for.
pid_t start_program(const std::string& dir, const std::string& script) {
  const std::string script_path = dir + "/script.txt";
  std::ofstream(script_path) << script;
  std::fflush(nullptr);  // nothing of ours is written twice by the child
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("FRACTAIS_SCRIPT", script_path.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
    execl(FRACTAIS_EXE, FRACTAIS_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits until `path` exists, or until the program `pid` has ended: then false, and its
// wait status in `status`.
bool appears(const std::string& path, pid_t pid, int& status) {
  while (!fs::exists(path)) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

TEST(Signals, AnEndingSignalDuringARenderingLeavesNoTemporaryFile) {
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const std::string script =
      enter_mandelbrot() + click(310, 430) + click(250, 210, 20, 3000) + leave_and_end();
  auto temporary = [](const std::string& dir, pid_t pid) {
    return dir + "/.mand.2." + std::to_string(pid) + "-0";
  };
  // How long a run goes on once its rendering has begun, on this machine now: the signals
  // below come at moments spread over that time, whatever the machine's speed and load.
  std::chrono::steady_clock::duration rest{};
  {
    const std::string dir = scratch_dir("signals");
    write_words(dir + "/mand.2", before);
    const pid_t pid = start_program(dir, script);
    ASSERT_GT(pid, 0);
    int status = 0;
    const bool rendering = appears(temporary(dir, pid), pid, status);
    const auto begun = std::chrono::steady_clock::now();
    if (rendering) waitpid(pid, &status, 0);
    rest = std::chrono::steady_clock::now() - begun;
    ASSERT_TRUE(rendering && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  constexpr int kRuns = 100;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int ended_by_signal = 0, kept = 0, replaced = 0, leftovers = 0, damaged = 0;
    for (int run = 0; run < kRuns; ++run) {
      const std::string dir = scratch_dir("signals");
      write_words(dir + "/mand.2", before);
      const pid_t pid = start_program(dir, script);
      ASSERT_GT(pid, 0);
      // Once the rendering has begun, at a different moment of it every run (later
      // signals find the program ended).
      int status = 0;
      const bool rendering = appears(temporary(dir, pid), pid, status);
      if (rendering) {
        std::this_thread::sleep_for(rest * run / kRuns);
        kill(pid, sig);
        waitpid(pid, &status, 0);
      }
      ended_by_signal += rendering && WIFSIGNALED(status) && WTERMSIG(status) == sig;

      for (const auto& e : fs::directory_iterator(dir))
        leftovers += e.path().filename().string().front() == '.';
      const std::vector<int16_t> words = read_words(dir + "/mand.2");
      if (words == before)
        ++kept;
      else if (words.size() == 5u + 90000u)
        ++replaced;
      else
        ++damaged;
    }
    EXPECT_EQ(leftovers, 0);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(kept + replaced, kRuns);
    // Signals came while the rendering ran (as most do, the moments spread over it).
    EXPECT_GT(ended_by_signal, 0) << kept << " kept, " << replaced << " replaced";
    EXPECT_GT(kept, 0) << ended_by_signal << " ended by the signal";
  }
}

}  // namespace
