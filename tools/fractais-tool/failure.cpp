/*
 * Builds and prints the tool's error messages; fail_errno must be called before anything else
 * changes errno.
 */
#include "tools/fractais-tool/failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/escape.h"

namespace tool {

void fail_errno(const std::string& action, const std::string& path) {
  throw failure(action + " " + path + ": " + std::strerror(errno));
}

void report(const std::string& what) {
  // Keeps earlier output ahead of the message.
  std::fflush(stdout);
  std::fprintf(stderr, "fractais-tool: %s\n", host::escaped(what).c_str());
}

}  // namespace tool
