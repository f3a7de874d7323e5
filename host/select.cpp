// Which host a run gets: a script in FRACTAIS_SCRIPT means headless, otherwise a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) refuse_script(std::string("cannot read script ") + path + ": " + std::strerror(errno));
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) refuse_script(std::string("cannot read script ") + path);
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
