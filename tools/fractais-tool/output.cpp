#include "tools/fractais-tool/output.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/fractais-tool/failure.h"

namespace tool {

namespace fs = std::filesystem;

void fail_errno(const std::string& action, const std::string& path) {
  throw failure(action + " " + path + ": " + std::strerror(errno));
}

namespace {

// "dir/.name.XXXXXX" beside `path`, as a writable template.
std::vector<char> sibling_template(const std::string& path) {
  const fs::path p(path);
  std::string t = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  return std::vector<char>(t.begin(), t.end() + 1);
}

// The temporary file being written, removed when a signal ends the tool (Ctrl-C on a
// large image), so that an interruption leaves nothing either.
char interrupted_temporary[4096];

void remove_and_end(int sig) {
  if (interrupted_temporary[0] != '\0') unlink(interrupted_temporary);
  signal(sig, SIG_DFL);
  raise(sig);
}

void remember(const std::string& temp) {
  static const bool handled = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction a {};
      a.sa_handler = remove_and_end;
      sigemptyset(&a.sa_mask);
      sigaction(sig, &a, nullptr);
    }
    return true;
  }();
  (void)handled;
  const size_t n = std::min(temp.size(), sizeof interrupted_temporary - 1);
  interrupted_temporary[n] = '\0';
  std::memcpy(interrupted_temporary, temp.data(), n);
}

void forget() { interrupted_temporary[0] = '\0'; }

mode_t usual_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)) {
  if (fs::path(path_).filename().empty()) {
    errno = EISDIR;
    fail_errno("cannot write", path_);
  }
  std::vector<char> t = sibling_template(path_);
  // No signal between making the file and remembering it.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &before);
  const int fd = mkstemp(t.data());
  const int made = errno;
  if (fd >= 0) remember(t.data());
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = made;
  if (fd < 0) fail_errno("cannot write", path_);
  temp_ = t.data();
  fchmod(fd, usual_mode());
  f_ = fdopen(fd, "wb");
  if (f_ == nullptr) {
    close(fd);
    unlink(temp_.c_str());
    fail_errno("cannot write", path_);
  }
}

output_file::~output_file() {
  if (f_ != nullptr) std::fclose(f_);
  if (!temp_.empty()) unlink(temp_.c_str());
  forget();
}

void output_file::write_failed() {
  if (errno == 0) errno = EIO;
  fail_errno("cannot write", path_);
}

void output_file::commit() {
  errno = 0;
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
  forget();
}

scratch_folder::scratch_folder(const std::string& path) {
  std::vector<char> t = sibling_template(path);
  if (mkdtemp(t.data()) == nullptr) fail_errno("cannot write", path);
  dir_ = t.data();
}

scratch_folder::~scratch_folder() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void scratch_folder::move_out(const std::string& name, const std::string& path) {
  const std::string from = (fs::path(dir_) / name).string();
  if (std::rename(from.c_str(), path.c_str()) != 0) fail_errno("cannot write", path);
}

}  // namespace tool
