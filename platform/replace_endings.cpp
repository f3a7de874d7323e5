// The ending signals and what they clean up first: the temporaries of the files being
// written and of the companions, and the old bytes of a file written in place. The
// handler uses only calls that are safe in a signal handler, and reads a record written
// with the signals held.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/replace.h"
#include "platform/replace_guard.h"

namespace dos {

namespace {

constexpr size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

enum class Kind { file, folder, in_place };

// One guarded thing. `at` is the folder its relative path starts from (AT_FDCWD for an
// absolute one), so that a change of the current folder afterwards does not matter.
struct Guarded {
  std::atomic<bool> used{false};
  Kind kind = Kind::file;
  int at = AT_FDCWD;
  char path[4096] = {};
  int fd = -1;
  const char* old = nullptr;
  size_t length = 0;
};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

constexpr size_t kGuardedPlaces = 8;
Guarded guarded[kGuardedPlaces];
size_t guarded_count = 0;

// The actions the first guard found, put back with the last one, for the signals it
// took.
struct sigaction before_guard[kEndingCount];
bool taken_by_guard[kEndingCount];

// Removes the folder `path` of `at` with the files in it. Its entries are read with
// getdents64, the system call itself, as readdir may allocate.
void remove_folder(int at, const char* path) {
  const int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buf[4096];
    auto* entries = reinterpret_cast<struct dirent64*>(buf);
    for (long n; (n = long(getdents64(fd, entries, sizeof buf))) > 0;) {
      for (long off = 0; off < n;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(buf + off);
        off += e->d_reclen;
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          unlinkat(fd, e->d_name, 0);
      }
    }
    close(fd);
  }
  unlinkat(at, path, AT_REMOVEDIR);
}

// Everything guarded: the files first, then the folders that may hold them.
void clean_up() {
  for (Guarded& g : guarded) {
    if (!g.used.load(std::memory_order_acquire)) continue;
    if (g.kind == Kind::file) unlinkat(g.at, g.path, 0);
    if (g.kind == Kind::in_place) put_back(g.fd, g.old, g.length);
  }
  for (Guarded& g : guarded)
    if (g.used.load(std::memory_order_acquire) && g.kind == Kind::folder)
      remove_folder(g.at, g.path);
}

bool from_the_file_size_limit(int sig, const siginfo_t* info) {
  // The system sends it to the writer itself, as a kill of its own would.
  return sig == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid();
}

void on_ending(int sig, siginfo_t* info, void*) {
  if (from_the_file_size_limit(sig, info)) return;  // the write fails with EFBIG
  const int saved_errno = errno;
  clean_up();
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(sig, &by_default, nullptr);
  // Held while the handler runs, the signal raised again takes its default action as
  // soon as the handler returns.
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

struct sigaction ending_action() {
  struct sigaction a {};
  a.sa_sigaction = on_ending;
  a.sa_mask = ending_set();
  a.sa_flags = SA_SIGINFO | SA_RESTART;
  return a;
}

// Sets the handler for `sig` when it is at its default action, or (`over_handlers`) when
// it is not ignored and not ours already; true when it did.
bool take(int sig, bool over_handlers, struct sigaction* before) {
  if (sigaction(sig, nullptr, before) != 0) return false;
  const bool with_info = (before->sa_flags & SA_SIGINFO) != 0;
  if (with_info && before->sa_sigaction == on_ending) return false;
  const bool by_default = !with_info && before->sa_handler == SIG_DFL;
  const bool ignored = !with_info && before->sa_handler == SIG_IGN;
  if (ignored || (!by_default && !over_handlers)) return false;
  const struct sigaction a = ending_action();
  return sigaction(sig, &a, nullptr) == 0;
}

int add(Kind kind, const char* path, int fd, const char* old, size_t length) {
  const size_t n = path == nullptr ? 0 : std::strlen(path);
  Guarded* free_place = nullptr;
  for (Guarded& g : guarded)
    if (!g.used.load(std::memory_order_relaxed) && free_place == nullptr) free_place = &g;
  if (free_place == nullptr || n >= sizeof free_place->path) return -1;
  if (guarded_count++ == 0)
    for (size_t k = 0; k < kEndingCount; ++k)
      taken_by_guard[k] = take(kEndingSignals[k], k < kAskingToEnd, &before_guard[k]);
  Guarded& g = *free_place;
  g.kind = kind;
  g.at = AT_FDCWD;
  if (path != nullptr && path[0] != '/')
    g.at = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);  // AT_FDCWD if it fails
  if (g.at < 0) g.at = AT_FDCWD;
  if (path != nullptr) std::memcpy(g.path, path, n + 1);
  g.fd = fd;
  g.old = old;
  g.length = length;
  g.used.store(true, std::memory_order_release);
  return int(free_place - guarded);
}

}  // namespace

EndingsHeld::EndingsHeld() {
  const sigset_t set = ending_set();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndingsHeld::~EndingsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void take_file_size_signal() {
  static bool taken = false;
  if (taken) return;
  taken = true;
  struct sigaction before {};
  take(SIGXFSZ, false, &before);
}

int guard_leftover(const char* path, Leftover kind) {
  return add(kind == Leftover::folder ? Kind::folder : Kind::file, path, -1, nullptr, 0);
}

int guard_in_place(int fd, const char* old, size_t length) {
  return add(Kind::in_place, nullptr, fd, old, length);
}

void forget_leftover(int place) {
  if (place < 0 || size_t(place) >= kGuardedPlaces) return;
  Guarded& g = guarded[place];
  g.used.store(false, std::memory_order_release);
  if (g.at != AT_FDCWD) close(g.at);
  g.at = AT_FDCWD;
  if (--guarded_count != 0) return;
  for (size_t k = 0; k < kEndingCount; ++k)
    if (taken_by_guard[k]) sigaction(kEndingSignals[k], &before_guard[k], nullptr);
}

bool put_back(int fd, const char* old, size_t length) {
  // The writes went from the start, in order: the offset is how far they reached.
  const off_t reached = lseek(fd, 0, SEEK_CUR);
  const size_t written = reached < 0 || size_t(reached) > length ? length : size_t(reached);
  for (size_t at = 0; at < written;) {
    const ssize_t n = pwrite(fd, old + at, written - at, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += size_t(n);
  }
  return ftruncate(fd, off_t(length)) == 0;
}

}  // namespace dos
