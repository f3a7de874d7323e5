/*
 * Forks a child that execs the tool in a given folder, and turns its exit status and captured
 * output into a result. start returns at once with the pid and finish waits for it; both derive
 * the same two capture paths from the folder's name, so runs in one folder must not overlap. The
 * folder's path has to be absolute, because the child opens those files after its chdir.
 */
#include "tests/tool/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/program.h"

namespace tooltest {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

pid_t start(const std::string& dir, const std::vector<std::string>& args,
            const std::function<void()>& in_child) {
  const std::string out = dir + ".out", err = dir + ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    testsupport::in_locale();
    // Comes after in_locale, so a test's own locale replaces the default one.
    if (in_child) in_child();
    // FRACTAIS_TOOL_EXE tries the tests on another build of the tool.
    const char* exe = std::getenv("FRACTAIS_TOOL_EXE");
    if (exe == nullptr) exe = TOOL_EXE;
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe, argv.data());
    _exit(127);
  }
  return pid;
}

result finish(const std::string& dir, pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  result r;
  // A tool ended by SIGTERM (15) gives 143.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(dir + ".out");
  r.err = slurp(dir + ".err");
  return r;
}

result tool(const std::string& dir, const std::vector<std::string>& args,
            const std::function<void()>& in_child) {
  return finish(dir, start(dir, args, in_child));
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

}  // namespace tooltest
