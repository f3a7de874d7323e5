// Files written in place of the one at their name: what they may replace, the temporary
// file beside it, the rename at the close, and the signals that would otherwise leave the
// temporary file.
#include "platform/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace dos {

namespace {

// A rendering writes one word per point: a large buffer keeps that to a few writes (the C
// library takes a size only together with a buffer of the caller's). One file at a time
// owns it until it is closed; another opened meanwhile keeps the library's own buffer.
char write_buffer[1 << 16];
FILE* write_buffer_owner = nullptr;

// The signals that end a program from outside, which must not leave a temporary file.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The temporary files open now, as the signal handler reads them: plain bytes, no
// allocation. A path too long for its place (longer than any the system opens) is not
// guarded.
constexpr size_t kGuardedFiles = 8;
char guarded_path[kGuardedFiles][4096];
volatile sig_atomic_t guarded_used[kGuardedFiles];
size_t guarded_count = 0;
struct sigaction before_guard[kEndingCount];
bool handler_installed[kEndingCount];

void remove_temporaries(int sig) {
  const int saved_errno = errno;
  for (size_t i = 0; i < kGuardedFiles; ++i)
    if (guarded_used[i]) unlink(guarded_path[i]);
  // SA_RESETHAND has put back the default action: raised again, the signal takes it as
  // soon as this handler returns.
  raise(sig);
  // cppcheck-suppress unreachableCode ; raise() returns: the signal waits for the handler
  errno = saved_errno;
}

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

// The ending signals wait while a temporary file is made or given up, so that none comes
// between the file and its record.
class held_signals {
 public:
  held_signals() {
    const sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, &was_);
  }
  ~held_signals() { sigprocmask(SIG_SETMASK, &was_, nullptr); }
  held_signals(const held_signals&) = delete;
  held_signals& operator=(const held_signals&) = delete;

 private:
  sigset_t was_;
};

// Records `path` for the handler (installed with the first one); the place, or -1.
int guard(const std::string& path) {
  if (guarded_count++ == 0) {
    for (size_t k = 0; k < kEndingCount; ++k) {
      handler_installed[k] = false;
      if (sigaction(kEndingSignals[k], nullptr, &before_guard[k]) != 0 ||
          before_guard[k].sa_handler == SIG_IGN)
        continue;
      struct sigaction on_end {};
      on_end.sa_handler = remove_temporaries;
      on_end.sa_mask = ending_set();
      on_end.sa_flags = SA_RESETHAND;
      handler_installed[k] = sigaction(kEndingSignals[k], &on_end, nullptr) == 0;
    }
  }
  for (size_t i = 0; i < kGuardedFiles; ++i) {
    if (guarded_used[i] || path.size() >= sizeof guarded_path[i]) continue;
    std::memcpy(guarded_path[i], path.c_str(), path.size() + 1);
    guarded_used[i] = 1;
    return int(i);
  }
  return -1;
}

// Forgets the place; the handlers that were there before come back with the last one.
void unguard(int place) {
  if (place >= 0) guarded_used[place] = 0;
  if (--guarded_count != 0) return;
  for (size_t k = 0; k < kEndingCount; ++k)
    if (handler_installed[k]) sigaction(kEndingSignals[k], &before_guard[k], nullptr);
}

// A file being written lives under a temporary name beside its own until it is closed;
// `temporary` is empty for a file written in place.
struct pending {
  FILE* f;
  std::string temporary, name;
  int guarded;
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

void closeallreplacing() {
  if (pending_writes.empty()) return;
  while (!pending_writes.empty()) closereplacing(pending_writes.back().f);
  dos::sync();
}

FILE* openreplacing(const char* name, bool* existed) {
  static const bool finished_at_exit = std::atexit(closeallreplacing) == 0;
  (void)finished_at_exit;
  const Replaceable what = may_replace(name);
  *existed = what.stands == Standing::regular || what.stands == Standing::link;
  if (what.error != 0) {
    errno = what.error;
    return nullptr;
  }
  const bool regular = what.stands == Standing::regular;

  held_signals held;
  std::string temporary;
  int fd = create_temporary(name, &temporary);
  if (fd < 0 && (errno == EACCES || errno == EPERM) && regular) {
    // The folder takes no new file, the file itself may be written.
    temporary.clear();
    fd = open(name, O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  // A file that is replaced keeps its permissions.
  if (regular && !temporary.empty()) fchmod(fd, what.mode);
  FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) {
    const int why = errno;
    close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    errno = why;
    return nullptr;
  }
  if (write_buffer_owner == nullptr &&
      std::setvbuf(f, write_buffer, _IOFBF, sizeof write_buffer) == 0) {
    write_buffer_owner = f;
  }
  const int place = temporary.empty() ? -1 : guard(temporary);
  pending_writes.push_back({f, std::move(temporary), name, place});
  return f;
}

bool closereplacing(FILE* f) {
  auto written = std::find_if(pending_writes.begin(), pending_writes.end(),
                              [f](const pending& p) { return p.f == f; });
  // A write that failed on the way leaves the stream's error flag even when the close
  // itself succeeds.
  const bool failed_before = written != pending_writes.end() && std::ferror(f) != 0;
  bool closed = std::fclose(f) == 0;
  int why = closed ? 0 : errno;
  if (closed && failed_before) closed = false, why = EIO;
  if (f == write_buffer_owner) write_buffer_owner = nullptr;
  if (written != pending_writes.end()) {
    // The file takes its name only when every byte is out; otherwise the one that was
    // there before stays.
    held_signals held;
    if (!written->temporary.empty()) {
      if (closed && std::rename(written->temporary.c_str(), written->name.c_str()) != 0)
        closed = false, why = errno;
      if (!closed) std::remove(written->temporary.c_str());
      unguard(written->guarded);
    }
    pending_writes.erase(written);
  }
  if (!closed) errno = why;
  return closed;
}

}  // namespace dos
