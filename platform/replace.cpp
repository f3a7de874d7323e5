// Files written in place of the one at their name: what they may replace, the temporary
// file beside it (or, written in place, the old bytes kept), the rename at the close, and
// giving a file up.
#include "platform/replace.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/replace_guard.h"

namespace dos {

namespace {

// A rendering writes one word per point: a large buffer keeps that to a few writes (the C
// library takes a size only together with a buffer of the caller's). One file at a time
// owns it until it is closed; another opened meanwhile keeps the library's own buffer.
char write_buffer[1 << 16];
FILE* write_buffer_owner = nullptr;

// A file being written lives under a temporary name beside its own until it is closed;
// written in place, `temporary` is empty and `old` holds the bytes it overwrites, which
// `keep` (a second descriptor of the file, open past the stream's close) puts back.
struct pending {
  FILE* f;
  std::string temporary, name;
  int guarded;
  std::unique_ptr<char[]> old;
  size_t old_length;
  int keep;
};
std::vector<pending> pending_writes;

// Creates a fresh file for `name` in the same folder (so that the rename is atomic),
// named ".<file>.<pid>-<n>"; -1 when none can be created, errno saying why.
int create_temporary(const std::string& name, std::string* temporary) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  for (int n = 0; n < 100; ++n) {
    *temporary = folder + "." + file + "." + std::to_string(getpid()) + "-" + std::to_string(n);
    // The mode is the one a plain create gives: 0666 less the umask.
    const int fd = open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens the regular file `name` to be written over, its bytes read into `p` first; -1
// with errno when it cannot be opened or read, or is too large to keep.
int open_in_place(const char* name, pending* p) {
  const int fd = open(name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int why = 0;
  if (fstat(fd, &st) != 0) why = errno;
  if (why == 0 && (!S_ISREG(st.st_mode) || size_t(st.st_size) > kKeptInPlace)) why = EFBIG;
  if (why == 0) {
    p->old_length = size_t(st.st_size);
    p->old.reset(new char[std::max<size_t>(p->old_length, 1)]);
    for (size_t at = 0; at < p->old_length && why == 0;) {
      const ssize_t n = pread(fd, p->old.get() + at, p->old_length - at, off_t(at));
      if (n > 0) at += size_t(n);
      if (n == 0) why = EIO;  // shorter than it was a moment ago
      if (n < 0 && errno != EINTR) why = errno;
    }
  }
  if (why == 0) p->keep = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (why == 0 && p->keep < 0) why = errno;
  if (why != 0) {
    close(fd);
    p->old.reset();
    errno = why;
    return -1;
  }
  return fd;
}

// Ends a file of openreplacing: `save` it when everything on its way succeeded, or give
// it up (what is still buffered is dropped). True when it was saved; `lost` tells
// whether what stood at the name could not be put back.
bool finish(std::vector<pending>::iterator p, bool save, bool* lost) {
  FILE* f = p->f;
  // A write that failed on the way leaves the stream's error flag even when the close
  // itself succeeds.
  const bool failed_before = std::ferror(f) != 0;
  const bool in_place = p->temporary.empty();
  const EndingsHeld held;
  if (!save) __fpurge(f);
  int why = 0;
  if (std::fflush(f) != 0) why = errno;
  const off_t length = ftello(f);
  if (std::fclose(f) != 0 && why == 0) why = errno;
  if (why == 0 && failed_before) why = EIO;
  if (f == write_buffer_owner) write_buffer_owner = nullptr;
  save = save && why == 0;
  bool kept = true;
  if (in_place) {
    // The old file was longer: its tail goes now that every new byte is out.
    if (save && ftruncate(p->keep, length) != 0) save = false, why = errno;
    if (!save) kept = put_back(p->keep, p->old.get(), p->old_length);
    close(p->keep);
  } else {
    // The file takes its name only when every byte is out; otherwise the one that was
    // there before stays.
    if (save && std::rename(p->temporary.c_str(), p->name.c_str()) != 0) save = false, why = errno;
    if (!save) std::remove(p->temporary.c_str());
  }
  forget_leftover(p->guarded);
  pending_writes.erase(p);
  if (lost != nullptr) *lost = !kept;
  if (!save) errno = why != 0 ? why : EIO;
  return save;
}

}  // namespace

Standing standing_of(mode_t st_mode) {
  if (S_ISREG(st_mode)) return Standing::regular;
  if (S_ISLNK(st_mode)) return Standing::link;
  if (S_ISDIR(st_mode)) return Standing::folder;
  return Standing::other;
}

Replaceable may_replace(const char* name) {
  Replaceable r{Standing::nothing, 0, 0};
  if (name[0] == '\0') {
    r.error = ENOENT;
    return r;
  }
  struct stat st;
  if (lstat(name, &st) != 0) {
    if (errno != ENOENT) r.stands = Standing::unknown, r.error = errno;
    return r;
  }
  r.stands = standing_of(st.st_mode);
  // A folder, a FIFO or a device is no file to write over.
  if (r.stands == Standing::folder || r.stands == Standing::other) r.error = EISDIR;
  if (r.stands == Standing::regular) {
    r.mode = st.st_mode & 07777;
    if (access(name, W_OK) != 0) r.error = errno;
  }
  return r;
}

void giveupallreplacing() {
  if (pending_writes.empty()) return;
  while (!pending_writes.empty()) finish(pending_writes.end() - 1, false, nullptr);
  dos::sync();
}

FILE* openreplacing(const char* name, bool* existed) {
  static const bool given_up_at_exit = std::atexit(giveupallreplacing) == 0;
  (void)given_up_at_exit;
  const Replaceable what = may_replace(name);
  *existed = what.stands == Standing::regular || what.stands == Standing::link;
  if (what.error != 0) {
    errno = what.error;
    return nullptr;
  }
  const bool regular = what.stands == Standing::regular;

  const EndingsHeld held;
  pending p{nullptr, {}, name, -1, nullptr, 0, -1};
  int fd = create_temporary(name, &p.temporary);
  if (fd < 0 && (errno == EACCES || errno == EPERM) && regular) {
    // The folder takes no new file, the file itself may be written.
    p.temporary.clear();
    fd = open_in_place(name, &p);
  }
  if (fd < 0) return nullptr;
  // A file that is replaced keeps its permissions.
  if (regular && !p.temporary.empty()) fchmod(fd, what.mode);
  p.f = fdopen(fd, "w+b");
  if (p.f == nullptr) {
    const int why = errno;
    close(fd);
    if (p.keep >= 0) close(p.keep);
    if (!p.temporary.empty()) unlink(p.temporary.c_str());
    errno = why;
    return nullptr;
  }
  if (write_buffer_owner == nullptr &&
      std::setvbuf(p.f, write_buffer, _IOFBF, sizeof write_buffer) == 0) {
    write_buffer_owner = p.f;
  }
  p.guarded = p.temporary.empty() ? guard_in_place(p.keep, p.old.get(), p.old_length)
                                  : guard_leftover(p.temporary.c_str(), Leftover::file);
  FILE* f = p.f;
  pending_writes.push_back(std::move(p));
  return f;
}

bool closereplacing(FILE* f, bool* lost) {
  if (lost != nullptr) *lost = false;
  auto written = std::find_if(pending_writes.begin(), pending_writes.end(),
                              [f](const pending& p) { return p.f == f; });
  if (written != pending_writes.end()) return finish(written, true, lost);
  return std::fclose(f) == 0;
}

bool giveupreplacing(FILE* f) {
  auto written = std::find_if(pending_writes.begin(), pending_writes.end(),
                              [f](const pending& p) { return p.f == f; });
  if (written == pending_writes.end()) {
    std::fclose(f);
    return true;
  }
  bool lost = false;
  finish(written, false, &lost);
  return !lost;
}

}  // namespace dos
