/*
 * Catches a child process at a moment its caller's predicate accepts, and reads /proc and a
 * directory to tell what is going on there. The stop relies on waitpid for both the halt and the
 * end, so the pid must be an unreaped child of the caller. The other helpers only look and keep no
 * state.
 */
#include "tests/support/midway.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// False when the process has ended (and is reaped).
bool running(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == 0; }

}  // namespace

bool stop_midway(pid_t pid, const std::function<bool()>& writing, unsigned after_us, int* status) {
  for (;;) {
    while (!writing())
      if (!running(pid, status)) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(after_us));
    kill(pid, SIGSTOP);
    int stopped = 0;
    if (waitpid(pid, &stopped, WUNTRACED) != pid) return false;
    // It ended before the stop took hold, and this wait has reaped it, so the status must be
    // handed over here.
    if (!WIFSTOPPED(stopped)) {
      *status = stopped;
      return false;
    }
    if (writing()) return true;
    kill(pid, SIGCONT);
    // Later rounds stop the process as soon as the predicate holds, without the delay.
    after_us = 0;
  }
}

bool holds_back(pid_t pid, int sig) {
  // Signal n is bit n - 1 of the hexadecimal mask: 15 gives 0x4000.
  const unsigned long long bit = 1ull << (sig - 1);
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("SigBlk:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit) == 0)
        return false;
  }
  return !ec;
}

std::vector<std::string> open_files(pid_t pid) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec) paths.push_back(target.string());
  }
  return paths;
}

bool has_dot_name(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().front() == '.') return true;
  return false;
}

}  // namespace testsupport
