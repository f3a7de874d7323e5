#include "tools/fractais-tool/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/messages.h"
#include "platform/replace.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// The permission bits of the file that will stand at `path`: those of the regular file
// there now, or those a plain create gives (mkstemp makes its file 0600). Throws failure
// for anything that may not be replaced.
mode_t replaceable(const std::string& path) {
  if (fs::path(path).filename().empty()) {
    errno = EISDIR;
    fail_errno("cannot write %s", path);
  }
  const dos::Replaceable what = dos::may_replace(path.c_str());
  if (what.stands == dos::Standing::other)
    throw failure(host::trf("cannot write %s: not a regular file", path.c_str()));
  if (what.error != 0) {
    errno = what.error;
    fail_errno("cannot write %s", path);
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

// "$TMPDIR/fractais-tool.XXXXXX" (TMPDIR when it names a folder from the root, else /tmp),
// for work whose output has no folder of its own.
std::vector<char> temporary_template() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string t =
      (tmp != nullptr && tmp[0] == '/' ? fs::path(tmp) : fs::path("/tmp")) / "fractais-tool.XXXXXX";
  return std::vector<char>(t.c_str(), t.c_str() + t.size() + 1);  // with its '\0'
}

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)) {
  if (path_ == kStandardOutput) {
    if (isatty(STDOUT_FILENO) == 1)
      throw failure(host::tr("will not write to a terminal: pipe the output, or give -o FILE"));
    f_ = stdout;
    return;
  }
  mode_ = replaceable(path_);
  std::vector<char> t = sibling_template(path_);
  int fd = -1;
  {
    // No signal between making the file and guarding it.
    const dos::EndingsHeld held;
    fd = mkstemp(t.data());
    if (fd >= 0) guarded_ = dos::guard_leftover(t.data(), dos::Leftover::file);
  }
  if (fd < 0) fail_errno("cannot write %s", path_);
  temp_ = t.data();
  fchmod(fd, mode_);
  f_ = fdopen(fd, "wb");
  if (f_ == nullptr) {
    const int why = errno;
    close(fd);
    drop_temporary();
    errno = why;
    fail_errno("cannot write %s", path_);
  }
}

output_file::~output_file() {
  if (f_ != nullptr && f_ != stdout) std::fclose(f_);
  drop_temporary();
}

void output_file::drop_temporary() {
  if (temp_.empty()) return;
  const dos::EndingsHeld held;
  unlink(temp_.c_str());
  dos::forget_leftover(guarded_);
  temp_.clear();
}

void output_file::write_failed(const std::string& why) {
  const std::string shown = path_ == kStandardOutput ? host::tr("standard output") : path_;
  if (errno == 0 && !why.empty())
    throw failure(host::trf("cannot write %s: %s", shown.c_str(), why.c_str()));
  if (errno == 0) errno = EIO;
  fail_errno("cannot write %s", shown);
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
  {
    // No signal between the rename and forgetting the temporary name.
    const dos::EndingsHeld held;
    if (std::rename(temp_.c_str(), path_.c_str()) == 0) {
      dos::forget_leftover(guarded_);
      temp_.clear();
    }
  }
  if (!temp_.empty()) fail_errno("cannot write %s", path_);
}

scratch_folder::scratch_folder(const std::string& path)
    : mode_(path == kStandardOutput ? 0 : replaceable(path)) {
  std::vector<char> t = path == kStandardOutput ? temporary_template() : sibling_template(path);
  bool made = false;
  {
    const dos::EndingsHeld held;
    made = mkdtemp(t.data()) != nullptr;
    if (made) guarded_ = dos::guard_leftover(t.data(), dos::Leftover::folder);
  }
  if (!made && path == kStandardOutput)
    fail_errno("cannot make a working folder in %s", fs::path(t.data()).parent_path().string());
  if (!made) fail_errno("cannot write %s", path);
  dir_ = t.data();
}

scratch_folder::~scratch_folder() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
  const dos::EndingsHeld held;
  dos::forget_leftover(guarded_);
}

void scratch_folder::move_out(const std::string& name, const std::string& path) {
  const std::string from = (fs::path(dir_) / name).string();
  if (chmod(from.c_str(), mode_) != 0 || std::rename(from.c_str(), path.c_str()) != 0)
    fail_errno("cannot write %s", path);
}

}  // namespace tool
