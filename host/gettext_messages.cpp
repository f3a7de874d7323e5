// The catalogues through glibc's gettext, for the programs on a desktop.
#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/messages.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr char kDomain[] = "fractais";

// The folder holding the catalogues (LANG/LC_MESSAGES/fractais.mo): locale/ beside the
// executable in a build tree, ../share/locale beside it once installed. Empty when
// neither has them. Never the current folder nor a folder named by the environment: a
// catalogue's texts are the formats trf fills in, so only the programs' own are read.
std::string catalogue_folder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = exe.parent_path();
  for (const fs::path& candidate : {dir / "locale", dir / ".." / "share" / "locale"}) {
    if (fs::is_regular_file(candidate / "pt" / "LC_MESSAGES" / "fractais.mo", ec))
      return candidate.lexically_normal().string();
  }
  return {};
}

// Only the messages follow the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): numbers
// are read and written as in the C locale whatever the user's, and the character type
// stays C (the window's title depends on it). So the catalogues, and the system's own
// messages (strerror's), are handed out in UTF-8, the encoding of every other text the
// programs write, rather than in the C locale's ASCII.
bool open_catalogue() {
  const std::string folder = catalogue_folder();
  if (folder.empty() || !std::setlocale(LC_MESSAGES, "")) return false;
  bind_textdomain_codeset("libc", "UTF-8");
  return bindtextdomain(kDomain, folder.c_str()) && bind_textdomain_codeset(kDomain, "UTF-8");
}

bool catalogue_open() {
  static const bool open = open_catalogue();
  return open;
}

}  // namespace

void start_messages() { catalogue_open(); }

const char* tr(const char* msgid) { return catalogue_open() ? dgettext(kDomain, msgid) : msgid; }

}  // namespace host
