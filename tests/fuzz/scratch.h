// Each harness works in a folder of its own under /tmp: the input is written there as
// the file the program would open, and the program's look-up finds it in the current
// directory first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzsupport {

inline void enter_scratch_folder(const char* name) {
  char folder[64];
  std::snprintf(folder, sizeof folder, "/tmp/fractais-%s-XXXXXX", name);
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror("fractais fuzz: scratch folder");
    std::exit(70);
  }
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
