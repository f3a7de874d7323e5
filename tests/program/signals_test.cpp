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

// Waits (up to two seconds) until `path` exists.
bool appears(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

TEST(Signals, AnEndingSignalDuringARenderingLeavesNoTemporaryFile) {
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const std::string script =
      enter_mandelbrot() + click(310, 430) + click(250, 210, 20, 3000) + leave_and_end();
  constexpr int kRuns = 100;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int ended_by_signal = 0, kept = 0, replaced = 0, leftovers = 0, damaged = 0;
    for (int run = 0; run < kRuns; ++run) {
      const std::string dir = scratch_dir("signals");
      write_words(dir + "/mand.2", before);
      const pid_t pid = start_program(dir, script);
      ASSERT_GT(pid, 0);
      // Once the rendering has begun, at a different moment of it every run (a
      // rendering takes some 30 ms here; later signals find the program ended).
      const bool rendering = appears(dir + "/.mand.2." + std::to_string(pid) + "-0");
      std::this_thread::sleep_for(std::chrono::microseconds(run * 300));
      kill(pid, sig);
      int status = 0;
      waitpid(pid, &status, 0);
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
    // Enough signals came while the rendering ran.
    EXPECT_GE(ended_by_signal, kRuns / 4) << kept << " kept, " << replaced << " replaced";
    EXPECT_GE(kept, kRuns / 4);
  }
}

}  // namespace
