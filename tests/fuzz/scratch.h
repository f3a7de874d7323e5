// Each harness works in a folder of its own under /tmp: the input is written there as
// the file the program would open, and the program's look-up finds it in the current
// directory first. Readers that take an open stream or any path get the input from memory
// instead, which spares the file system a write and a read for every input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzzsupport {

inline char scratch_folder[64];

// The folder and what the harness wrote into it go when the process exits normally.
inline void remove_scratch_folder() {
  nftw(
      scratch_folder,
      [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 8,
      FTW_DEPTH | FTW_PHYS);
}

inline void enter_scratch_folder(const char* name) {
  std::snprintf(scratch_folder, sizeof scratch_folder, "/tmp/fractais-%s-XXXXXX", name);
  if (mkdtemp(scratch_folder) == nullptr || chdir(scratch_folder) != 0) {
    std::perror("fractais fuzz: scratch folder");
    std::exit(70);
  }
  std::atexit(remove_scratch_folder);
}

inline void write_input(const char* file, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(file, "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror("fractais fuzz: writing the input");
    std::exit(70);
  }
}

// The input as a read-only stream, for the readers that take one.
inline FILE* memory_stream(const uint8_t* data, size_t size) {
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) {
    std::perror("fractais fuzz: memory stream");
    std::exit(70);
  }
  return f;
}

// A file in memory that a path names (/proc/self/fd/N): a reader that opens a path, looks
// at the file's length and reads it sees a regular file holding the input.
class memory_file {
 public:
  memory_file() : fd_(memfd_create("fractais-fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) {
      std::perror("fractais fuzz: memory file");
      std::exit(70);
    }
    std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd_);
  }
  const char* path() const { return path_; }
  void hold(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0 || (size > 0 && pwrite(fd_, data, size, 0) != ssize_t(size))) {
      std::perror("fractais fuzz: writing the input");
      std::exit(70);
    }
  }

 private:
  int fd_;
  char path_[32];
};

// Descriptor `fd` writes nowhere (/dev/null) from now on.
inline void silence(int fd) {
  static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0 || dup2(nowhere, fd) < 0) {
    std::perror("fractais fuzz: /dev/null");
    std::exit(70);
  }
}

// A broken promise of the code under test: report it and stop, so libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fractais fuzz: %s\n", what);
  std::abort();
}

}  // namespace fuzzsupport
