#include "tools/fractais-tool/failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "host/escape.h"
#include "host/messages.h"

namespace tool {

void fail_errno(const char* action, const std::string& path) {
  const int error = errno;
  const std::string done = host::trf(action, path.c_str());
  throw failure(done + ": " + std::strerror(error));
}

void report(const std::string& what) {
  std::fflush(stdout);
  std::fprintf(stderr, "fractais-tool: %s\n", host::escaped_line(what).c_str());
}

int closestdout(int code) {
  errno = 0;
  const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  int why = errno;
  // A file system may tell a failed write only at a close: a copy of the descriptor is
  // closed, which leaves the stream open for whoever runs the tool's code next (the
  // fuzzing harness runs it again and again).
  const int copy = dup(fileno(stdout));
  const bool closed = copy < 0 || close(copy) == 0;
  if (why == 0) why = errno;
  // A command that failed has said why, its output's failure among the reasons.
  if ((written && closed) || code != 0) return code;
  report(host::trf("cannot write standard output: %s", std::strerror(why != 0 ? why : EIO)));
  return kFailed;
}

}  // namespace tool
