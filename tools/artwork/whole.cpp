/*
 * Lets the caller's writer fill a temporary file, then renames it to the wanted name; a failure of
 * either step removes the temporary and rewords the message.
 */
#include "tools/artwork/whole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace artwork {

bool writewhole(const std::string& path,
                const std::function<bool(const std::string& temporary, std::string* detail)>& write,
                std::string* error) {
  const std::filesystem::path p(path);
  // In the same folder, so the rename never has to cross file systems.
  const std::string temporary =
      (p.parent_path() / ("." + p.filename().string() + ".part")).string();
  std::string detail;
  bool made = write(temporary, &detail);
  if (made && std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Taken before the remove below can change errno.
    detail = std::strerror(errno);
    made = false;
  }
  if (made) return true;
  std::remove(temporary.c_str());
  // The writers say "cannot write NAME: why" of the name they were given.
  const std::string said = "cannot write " + temporary + ": ";
  if (detail.rfind(said, 0) == 0) detail.erase(0, said.size());
  *error = "cannot write " + path + (detail.empty() ? "" : ": " + detail);
  return false;
}

}  // namespace artwork
