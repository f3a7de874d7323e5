// Finding the files that come with the program.
#include "files/supplied.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool readable_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::string supplied_path(const char* name) {
  if (readable_file(name)) return name;

  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path exe_dir = exe.parent_path();
  for (const fs::path& candidate :
       {exe_dir / name, exe_dir / ".." / "share" / "fractais" / name}) {
    if (readable_file(candidate)) return candidate.string();
  }
  return {};
}
