// Running fractais-tool as its user does, in a folder of its own.
#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tooltest {

struct result {
  int code = -1;  // exit code, or 128 + the signal that ended it
  std::string out, err;
};

// Starts the tool in `dir` with `args`, `in_child` run in its process just before (a limit,
// a user to be); its standard output and error go to dir.out and dir.err beside `dir`.
pid_t start(const std::string& dir, const std::vector<std::string>& args,
            const std::function<void()>& in_child = {});
// Waits for a tool started so and reads what it wrote.
result finish(const std::string& dir, pid_t pid);
// Both: the tool run to its end.
result tool(const std::string& dir, const std::vector<std::string>& args,
            const std::function<void()>& in_child = {});

// The names in a folder.
std::set<std::string> names_in(const std::string& dir);

}  // namespace tooltest
