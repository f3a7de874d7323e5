#include "tools/fractais-tool/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/replace.h"
#include "tools/fractais-tool/endings.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStandardOutput = "-";

// The permission bits of the file that will stand at `path`: those of the regular file
// there now, or those a plain create gives (mkstemp makes its file 0600). Throws failure
// for anything that may not be replaced.
mode_t replaceable(const std::string& path) {
  if (fs::path(path).filename().empty()) {
    errno = EISDIR;
    fail_errno("cannot write", path);
  }
  const dos::Replaceable what = dos::may_replace(path.c_str());
  if (what.stands == dos::Standing::other)
    throw failure("cannot write " + path + ": not a regular file");
  if (what.error != 0) {
    errno = what.error;
    fail_errno("cannot write", path);
  }
  if (what.stands == dos::Standing::regular) return what.mode;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// "dir/.name.XXXXXX" beside `path`, as a writable template. A name too long for that
// keeps as much of itself as fits in one file name.
std::vector<char> sibling_template(const std::string& path) {
  const fs::path p(path);
  std::string name = "." + p.filename().string();
  const size_t room = NAME_MAX - 7;  // for ".XXXXXX"
  if (name.size() > room) name.resize(room);
  const std::string t = (p.parent_path() / (name + ".XXXXXX")).string();
  return std::vector<char>(t.c_str(), t.c_str() + t.size() + 1);  // with its '\0'
}

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)) {
  if (path_ == kStandardOutput) {
    if (isatty(STDOUT_FILENO) == 1)
      throw failure("will not write a picture to a terminal: pipe it, or give -o FILE");
    f_ = stdout;
    return;
  }
  mode_ = replaceable(path_);
  std::vector<char> t = sibling_template(path_);
  int fd = -1;
  {
    // No signal between making the file and remembering it.
    const endings_held held;
    fd = mkstemp(t.data());
    if (fd >= 0) remember_file(t.data());
  }
  if (fd < 0) fail_errno("cannot write", path_);
  temp_ = t.data();
  fchmod(fd, mode_);
  f_ = fdopen(fd, "wb");
  if (f_ == nullptr) {
    const int why = errno;
    close(fd);
    unlink(temp_.c_str());
    forget_file();
    errno = why;
    fail_errno("cannot write", path_);
  }
}

output_file::~output_file() {
  if (f_ != nullptr && f_ != stdout) std::fclose(f_);
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    forget_file();
  }
}

void output_file::write_failed(const std::string& why) {
  const std::string shown = path_ == kStandardOutput ? "standard output" : path_;
  if (errno == 0 && !why.empty()) throw failure("cannot write " + shown + ": " + why);
  if (errno == 0) errno = EIO;
  fail_errno("cannot write", shown);
}

void output_file::commit() {
  errno = 0;
  if (f_ == stdout) {
    if (std::fflush(f_) != 0 || std::ferror(f_) != 0) write_failed();
    return;
  }
  const bool written = std::fflush(f_) == 0 && std::ferror(f_) == 0 && fsync(fileno(f_)) == 0;
  const int saved = errno;
  const bool closed = std::fclose(f_) == 0;
  f_ = nullptr;
  if (!written || !closed) {
    errno = saved != 0 ? saved : errno;
    write_failed();
  }
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) fail_errno("cannot write", path_);
  temp_.clear();
  forget_file();
}

scratch_folder::scratch_folder(const std::string& path) : mode_(replaceable(path)) {
  std::vector<char> t = sibling_template(path);
  bool made = false;
  {
    const endings_held held;
    made = mkdtemp(t.data()) != nullptr;
    if (made) remember_folder(t.data());
  }
  if (!made) fail_errno("cannot write", path);
  dir_ = t.data();
}

scratch_folder::~scratch_folder() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
  forget_folder();
}

void scratch_folder::move_out(const std::string& name, const std::string& path) {
  const std::string from = (fs::path(dir_) / name).string();
  if (chmod(from.c_str(), mode_) != 0 || std::rename(from.c_str(), path.c_str()) != 0)
    fail_errno("cannot write", path);
}

}  // namespace tool
