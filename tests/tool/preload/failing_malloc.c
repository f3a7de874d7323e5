// Preloaded into the tool: malloc fails for the one size FAILING_MALLOC_SIZE names, on
// every thread but the process's first. With a picture width whose rows need that size,
// a worker thread finds no memory for its row while the caller's thread finds it. The
// first thread's allocations of that size wait a millisecond, so that it cannot make
// every row itself before a worker, however loaded the machine, takes one.
#include <errno.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// glibc's own malloc, under the name it exports for this.
void* __libc_malloc(size_t size);  // NOLINT(bugprone-reserved-identifier): glibc's name

static size_t failing;

__attribute__((constructor)) static void read_failing_size(void) {
  const char* text = getenv("FAILING_MALLOC_SIZE");
  failing = text ? strtoul(text, NULL, 10) : 0;
}

void* malloc(size_t size) {
  if (failing != 0 && size == failing) {
    if (syscall(SYS_gettid) != getpid()) {
      errno = ENOMEM;
      return NULL;
    }
    const struct timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, NULL);
  }
  return __libc_malloc(size);
}
