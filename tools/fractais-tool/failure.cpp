#include "tools/fractais-tool/failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace tool
