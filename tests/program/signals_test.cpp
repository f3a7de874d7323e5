// The program ended from outside during a rendering, by each signal that ends a program:
// no temporary file is left, the file that was there before stays as it was (written in
// place, its old bytes go back), and the program ends by the signal. Each run is stopped
// while the file is open, so that its signal is known to come in the middle of the
// rendering, however loaded the machine.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "tests/support/midway.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;
using namespace screenchecks;
using testsupport::read_words;
using testsupport::scratch_dir;

const int kEnding[] = {SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                       SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// The program started in `dir` under `script`, not waited for: every ending signal at its
// default action, no core files; `in_place`: as a user for whom the folder takes no new
// file.
pid_t start_program(const std::string& dir, const std::string& script, bool in_place) {
  const std::string script_path = dir + "/script.txt";
  std::ofstream(script_path) << script;
  std::fflush(nullptr);  // nothing of ours is written twice by the child
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("FRACTAIS_SCRIPT", script_path.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    for (int sig : kEnding) std::signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (in_place) testsupport::without_permission_override();
    execl(FRACTAIS_EXE, FRACTAIS_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Whether the program has mand.2 of `dir` open, or a temporary file for it.
bool writing_mand2(pid_t pid, const std::string& dir) {
  for (const std::string& path : testsupport::open_files(pid)) {
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (p.parent_path() == fs::path(dir) && (name == "mand.2" || name.rfind(".mand.2.", 0) == 0))
      return true;
  }
  return false;
}

TEST(Signals, AnEndingSignalDuringARenderingKeepsTheFileBeforeIt) {
  const std::vector<int16_t> before = {2, -200, -150, 300, 300, 57};
  const std::string script =
      enter_mandelbrot() + click(310, 430) + click(250, 210, 20, 3000) + leave_and_end();
  const fs::perms folder_without_new_files = fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec;
  for (const bool in_place : {false, true}) {
    for (const int sig : kEnding) {
      // At the start of the rendering, and some way into it.
      for (const unsigned after_us : {0u, 10000u}) {
        SCOPED_TRACE(std::string(in_place ? "in place, " : "") + strsignal(sig) + " after " +
                     std::to_string(after_us) + " us");
        const std::string dir = scratch_dir("signals");
        bool caught = false, held = false;
        int status = 0;
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
          // A run not caught in the middle has saved its file: each starts afresh, and is
          // caught as soon as it can be.
          fs::permissions(dir, fs::perms::owner_all);
          write_words(dir + "/mand.2", before);
          if (in_place) {
            chmod((dir + "/mand.2").c_str(), 0666);
            fs::permissions(dir, folder_without_new_files);
          }
          const pid_t pid = start_program(dir, script, in_place);
          ASSERT_GT(pid, 0);
          caught = testsupport::stop_midway(
              pid, [&] { return writing_mand2(pid, dir); }, attempt == 0 ? after_us : 0, &status);
          if (!caught) continue;
          held = testsupport::holds_back(pid, sig);
          kill(pid, sig);
          kill(pid, SIGCONT);
          waitpid(pid, &status, 0);
        }
        fs::permissions(dir, fs::perms::owner_all);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
          GTEST_SKIP() << "permissions cannot be made to hold here";
        ASSERT_TRUE(caught) << "never caught in the middle of the rendering";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(testsupport::has_dot_name(dir));
        const std::vector<int16_t> words = read_words(dir + "/mand.2");
        // Only a signal held back across the end of the save finds the new file whole.
        if (held && words.size() == 5u + 90000u) continue;
        EXPECT_EQ(words, before) << words.size() << " words";
      }
    }
  }
}

}  // namespace
