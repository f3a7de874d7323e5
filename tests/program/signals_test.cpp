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

// One run in a folder of its own holding `before` as mand.2: once its rendering has
// begun, the signal `sig` after `delay` (`sig` 0: none, the run goes to its end).
struct run {
  std::string dir;
  bool rendering = false;                      // the rendering had begun
  int status = 0;                              // as waitpid gives it
  std::chrono::steady_clock::duration rest{};  // from the rendering's start to the end
};
run run_once(const std::vector<int16_t>& before, const std::string& script, int sig,
             std::chrono::steady_clock::duration delay) {
  run r{scratch_dir("signals")};
  write_words(r.dir + "/mand.2", before);
  const pid_t pid = start_program(r.dir, script);
  if (pid <= 0) return r;
  r.rendering = appears(r.dir + "/.mand.2." + std::to_string(pid) + "-0", pid, r.status);
  if (!r.rendering) return r;
  const auto begun = std::chrono::steady_clock::now();
  if (sig != 0) {
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
  }
  waitpid(pid, &r.status, 0);
  r.rest = std::chrono::steady_clock::now() - begun;
  return r;
}

TEST(Signals, AnEndingSignalDuringARenderingLeavesNoTemporaryFile) {
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const std::string script =
      enter_mandelbrot() + click(310, 430) + click(250, 210, 20, 3000) + leave_and_end();
  // How long a run goes on once its rendering has begun, on this machine now: the signals
  // below come at moments spread over that time, whatever the machine's speed and load.
  const run whole = run_once(before, script, 0, {});
  ASSERT_TRUE(whole.rendering && WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0);
  constexpr int kRuns = 100;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int ended_by_signal = 0, kept = 0, replaced = 0, leftovers = 0, damaged = 0;
    for (int n = 0; n < kRuns; ++n) {
      // At a different moment of the rendering every run (later signals find the
      // program ended).
      const run r = run_once(before, script, sig, whole.rest * n / kRuns);
      const std::string& dir = r.dir;
      ended_by_signal += r.rendering && WIFSIGNALED(r.status) && WTERMSIG(r.status) == sig;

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
