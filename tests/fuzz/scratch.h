// Each harness works in a folder of its own under /tmp: the input is written there as
// the file the program would open, and the program's look-up finds it in the current
// directory first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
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

// A broken promise of the code under test: report it and stop, so libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fractais fuzz: %s\n", what);
  std::abort();
}

}  // namespace fuzzsupport
