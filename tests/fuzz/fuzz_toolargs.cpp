// Runs the tool's command line on arbitrary arguments: the input is the argument list,
// each argument ended by a zero byte (as /proc/PID/cmdline holds them), at most 32 of
// them. Every slash becomes '_', so the paths the arguments name stay in the scratch
// folder. The parsing and the dispatch are the tool's own (its main.cpp, compiled for the
// harness with `main` under another name); `info` runs as it is, on the fixture files of
// the folder; `png`, `render` and `image` are stood in for by checks that what the parsing
// let through is what each command takes: a scale of 1 to 16, a step of 1 to 99, a Julia
// constant with a 16-bit magnitude (render), a span above 0, a size of 1 to 20000 on each
// side, 1 to 8 samples across, 1 to 1024 threads (image; movie besides: two windows or
// more of one kind, 1 to 240 frames a second, a length above 0). Their own files are the
// other tool harnesses' to read.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/toolfiles.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/movie.h"

// The tool's main(), compiled under this name (tests/fuzz/CMakeLists.txt).
int tool_main(int argc, char** argv);

namespace {

constexpr size_t kMaxArguments = 32;

bool has_magnitude(int16_t v) { return v != INT16_MIN; }

}  // namespace

void tool::png(const std::string&, datakind, const std::string&, int scale, bool) {
  fuzzsupport::require(scale >= 1 && scale <= 16, "png got a scale outside 1 to 16");
}

void tool::render(const hundredths_window& v, int16_t step, const std::string&) {
  fuzzsupport::require(step >= 1 && step <= 99, "render got a step outside 1 to 99");
  fuzzsupport::require(!v.julia || (has_magnitude(v.cr) && has_magnitude(v.ci)),
                       "render got a constant without a 16-bit magnitude");
}

void tool::image(const window& w, imagesize size, int aa, int threads, const std::string&, bool) {
  fuzzsupport::require(
      size.width >= 1 && size.width <= 20000 && size.height >= 1 && size.height <= 20000,
      "image got a size outside 1 to 20000");
  fuzzsupport::require(aa >= 1 && aa <= 8, "image got samples outside 1 to 8");
  fuzzsupport::require(threads >= 1 && threads <= 1024, "image got threads outside 1 to 1024");
  fuzzsupport::require(w.span > 0, "image got a span not above 0");
}

void tool::movie(const movieplan& p) {
  fuzzsupport::require(
      p.size.width >= 1 && p.size.width <= 20000 && p.size.height >= 1 && p.size.height <= 20000,
      "movie got a size outside 1 to 20000");
  fuzzsupport::require(p.aa >= 1 && p.aa <= 8, "movie got samples outside 1 to 8");
  fuzzsupport::require(p.threads >= 1 && p.threads <= 1024, "movie got threads outside 1 to 1024");
  fuzzsupport::require(p.fps >= 1 && p.fps <= 240, "movie got frames a second outside 1 to 240");
  fuzzsupport::require(p.seconds > 0, "movie got a length not above 0");
  fuzzsupport::require(p.path.size() >= 2, "movie got fewer than two windows");
  for (const window& w : p.path) {
    fuzzsupport::require(w.span > 0, "movie got a span not above 0");
    fuzzsupport::require(w.julia == p.path[0].julia, "movie got windows of two kinds");
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_folder("fuzz-toolargs");
  // A short Mandelbrot file at step 16 and a short Julia file (their first points only),
  // the map as a header alone, a picture as a header alone: what `info` finds.
  const uint8_t mand[] = {16, 0, 0x38, 0xFF, 0x6A, 0xFF, 0x2C, 0x01, 0x2C, 0x01, 5, 0, 7, 0};
  const uint8_t julia[] = {1,    0,    50,   0,    0,    0,    25,   0,    16, 0,
                           0x38, 0xFF, 0x6A, 0xFF, 0x90, 0x01, 0x90, 0x01, 9,  0};
  fuzzsupport::write_input(fuzzsupport::kMandName, mand, sizeof mand);
  fuzzsupport::write_input(fuzzsupport::kJuliaName, julia, sizeof julia);
  fuzzsupport::write_input(fuzzsupport::kMapName, mand, 10);
  fuzzsupport::write_input(fuzzsupport::kPictureName, mand, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"fractais-tool"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      word += data[i] == '/' ? '_' : char(data[i]);
      continue;
    }
    words.push_back(word);
    word.clear();
    if (words.size() > kMaxArguments) return 0;
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  {
    const fuzzsupport::tool_messages_off quiet;
    const int code = tool_main(int(words.size()), argv.data());
    fuzzsupport::require(code == 0 || code == tool::kFailed, "an exit code of neither 0 nor 2");
  }
  std::cout.rdbuf(saved);
  return 0;
}
