#include "tools/fractais-tool/endings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tool {

namespace {

constexpr int kEndings[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Written only with the endings held, read only by the handler.
char remembered_file[4096];
char remembered_folder[4096];

// A path too long to keep is one no system call takes either: nothing was made there.
void remember(char* slot, size_t size, const char* path) {
  const size_t n = std::strlen(path);
  if (n >= size) return;
  std::memcpy(slot, path, n + 1);
}

// Only calls that are safe in a signal handler: the folder's entries are read with
// getdents64, as readdir may allocate.
void remove_folder(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buf[4096];
    for (long n; (n = syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0;) {
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(buf + at);
        at += e->d_reclen;
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          unlinkat(fd, e->d_name, 0);
      }
    }
    close(fd);
  }
  rmdir(path);
}

void remove_and_end(int sig) {
  if (remembered_file[0] != '\0') unlink(remembered_file);
  if (remembered_folder[0] != '\0') remove_folder(remembered_folder);
  signal(sig, SIG_DFL);
  raise(sig);  // taken when the handler returns
}

sigset_t endings() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : kEndings) sigaddset(&s, sig);
  return s;
}

// The signals ignored when the tool started (nohup, a background job of a shell without
// job control) stay ignored. Read before main, ahead of any code that sets handlers.
struct ignored_at_start {
  sigset_t set;
  ignored_at_start() {
    sigemptyset(&set);
    for (int sig : kEndings) {
      struct sigaction a {};
      if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_IGN) sigaddset(&set, sig);
    }
  }
};
const ignored_at_start ignored;

}  // namespace

endings_held::endings_held() {
  const sigset_t s = endings();
  pthread_sigmask(SIG_BLOCK, &s, &before_);
}

endings_held::~endings_held() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void take_endings() {
  for (int sig : kEndings) {
    struct sigaction a {};
    a.sa_handler = sigismember(&ignored.set, sig) == 1 ? SIG_IGN : remove_and_end;
    a.sa_mask = endings();
    sigaction(sig, &a, nullptr);
  }
}

void remember_file(const char* path) {
  take_endings();
  remember(remembered_file, sizeof remembered_file, path);
}

void forget_file() {
  const endings_held held;
  remembered_file[0] = '\0';
}

void remember_folder(const char* path) {
  take_endings();
  remember(remembered_folder, sizeof remembered_folder, path);
}

void forget_folder() {
  const endings_held held;
  remembered_folder[0] = '\0';
}

}  // namespace tool
