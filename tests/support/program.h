// Running the whole program headless under a mouse script, and reading what it leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct run_result {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A fresh empty folder under the build tree for one test (removed and made again).
std::string scratch_dir(const std::string& name);

// Writes `script` to dir/script.txt and runs the program in `dir` with FRACTAIS_SCRIPT
// set to it. The pictures come from the build folder beside the program.
run_result run_program(const std::string& dir, const std::string& script);
// As above, with `in_child` run in the program's own process just before it starts (a
// limit, a signal, a permission to set up); an exit there with a code of its own ends
// the run with that code.
run_result run_program(const std::string& dir, const std::string& script,
                       const std::function<void()>& in_child);
// As above, with the program at `exe` (a copy beside which a test puts the supplied files
// it wants found).
run_result run_program(const std::string& exe, const std::string& dir, const std::string& script,
                       const std::function<void()>& in_child);

// For a child about to run a program: its locale for messages. `locale` nullptr: the C
// locale, in which every text stays in the language of its id (what every test but the
// language's own expects, whatever the machine's locale); otherwise `locale` (C.UTF-8)
// with LANGUAGE set to `language` when not nullptr.
void in_locale(const char* locale = nullptr, const char* language = nullptr);

// For `in_child`: permissions hold also when the tests run as root, as the capabilities
// that pass over them are given up for good in the child. Exit 77 when that cannot be
// done (a file of mode 0444 in the current folder could still be opened for writing).
void without_permission_override();

// The 307,200 colour indices of a `dump` file (empty when missing or of another size).
std::vector<uint8_t> read_dump(const std::string& path);
// Whole file as bytes (empty when missing).
std::vector<uint8_t> read_bytes(const std::string& path);
// 16-bit little-endian words of a data file.
std::vector<int16_t> read_words(const std::string& path);
// Lines of a host log.
std::vector<std::string> read_lines(const std::string& path);

// A decoded PNG as 8-bit RGB, row by row (width 0 when it cannot be read).
struct rgb_picture {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(unsigned x, unsigned y) const {
    return rgb.data() + 3 * (size_t(y) * width + x);
  }
};
rgb_picture read_png(const std::string& path);

// Path of a file the build made beside the program (pictures, julia.dem).
std::string build_file(const std::string& name);

}  // namespace testsupport
