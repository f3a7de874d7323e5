// Which host a run gets: a script in FRACTAIS_SCRIPT means headless, otherwise a window.
// A host that cannot start ends the process here, and nowhere else.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/escape.h"
#include "host/exit_codes.h"
#include "host/headless_host.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/script.h"
#include "host/sdl_host.h"

namespace host {

namespace {

[[noreturn]] void refuse(int code, const std::string& message) {
  std::fprintf(stderr, "fractais: %s\n", message.c_str());
  std::exit(code);
}

// The whole script, or why it cannot be had. Read with plain stdio: a stream library
// that reports a folder by throwing is no use here, and a folder (or anything else that
// is not a readable file) is refused. Reading stops past kMaxScriptBytes, so that a
// device that never ends is refused in a moment.
bool read_script(const char* path, std::string* text, std::string* error) {
  FILE* in = std::fopen(path, "rb");
  if (!in) {
    *error = "cannot read script " + escaped(path) + ": " + std::strerror(errno);
    return false;
  }
  char buf[65536];
  for (size_t got; text->size() <= kMaxScriptBytes && (got = std::fread(buf, 1, sizeof buf, in));)
    text->append(buf, got);
  bool failed = std::ferror(in) != 0;
  int read_errno = errno;
  std::fclose(in);
  if (failed)
    *error = "cannot read script " + escaped(path) + ": " + std::strerror(read_errno);
  else if (text->size() > kMaxScriptBytes)
    *error = "script " + escaped(path) + " is larger than " +
             std::to_string(kMaxScriptBytes >> 20) + " MiB";
  return error->empty();
}

std::unique_ptr<Host> make_headless_host(const char* path) {
  std::string text, error;
  if (!read_script(path, &text, &error)) refuse(kExitBadScript, error);
  ScriptParse p = parse_script(text, escaped(path));
  if (!p.ok) refuse(kExitBadScript, p.error);
  std::unique_ptr<Host> h = HeadlessHost::open(std::move(p.script), {}, &error);
  if (!h) refuse(kExitCannotWrite, error);
  return h;
}

}  // namespace

std::unique_ptr<Host> make_host_from_environment() {
  const char* script = std::getenv("FRACTAIS_SCRIPT");
  if (script && *script) return make_headless_host(script);
  std::string error;
  std::unique_ptr<Host> h = make_sdl_host({}, &error);
  if (!h) refuse(kExitNoDisplay, trf("não foi possível abrir o ecrã: %s", error.c_str()));
  return h;
}

}  // namespace host
