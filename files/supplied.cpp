// Finding the files that come with the program.
#include "files/supplied.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A regular file that can be opened for reading: a place that holds the name but cannot
// be read (a folder, no permission) is passed over for the next place.
bool readable_file(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  return access(p.c_str(), R_OK) == 0;
}

}  // namespace

std::string supplied_path(const char* name) {
  if (readable_file(name)) return name;

  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path exe_dir = exe.parent_path();
  for (const fs::path& candidate : {exe_dir / name, exe_dir / ".." / "share" / "fractais" / name}) {
    if (readable_file(candidate)) return candidate.string();
  }
  return {};
}
