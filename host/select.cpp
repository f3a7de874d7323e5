// Which host a run gets: a script in FRACTAIS_SCRIPT means headless, otherwise a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/exit_codes.h"
#include "host/headless_host.h"
#include "host/host.h"
#include "host/script.h"
#include "host/sdl_host.h"

namespace host {

namespace {

[[noreturn]] void refuse_script(const std::string& message) {
  std::fprintf(stderr, "fractais: %s\n", message.c_str());
  std::exit(kExitBadScript);
}

std::unique_ptr<Host> make_headless_host(const char* path) {
  // Read with plain stdio: a stream library that reports a folder by throwing is no
  // use here, and a folder (or anything else that is not a readable file) is refused.
  FILE* in = std::fopen(path, "rb");
  if (!in) refuse_script(std::string("cannot read script ") + path + ": " + std::strerror(errno));
  std::string text;
  char buf[4096];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, got);
  bool failed = std::ferror(in) != 0;
  int error = errno;
  std::fclose(in);
  if (failed)
    refuse_script(std::string("cannot read script ") + path + ": " + std::strerror(error));
  ScriptParse p = parse_script(text, path);
  if (!p.ok) refuse_script(p.error);
  return std::make_unique<HeadlessHost>(std::move(p.script));
}

}  // namespace

std::unique_ptr<Host> make_host_from_environment() {
  const char* script = std::getenv("FRACTAIS_SCRIPT");
  if (script && *script) return make_headless_host(script);
  return make_sdl_host();
}

}  // namespace host
