// Runs a fuzz harness once on each given file, or on every file of each given folder, the
// way libFuzzer runs it on a single input, but without libFuzzer: the normal build and the
// sanitized build replay the seed corpus and every input that once made a harness fail.
// A broken promise or a sanitizer report ends the process; exit 0 means all held.
//
// usage: replay_<harness> FILE_OR_FOLDER...   (exit 66: an input cannot be read)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

struct input {
  std::string path;
  std::vector<uint8_t> bytes;
};

bool read_input(const std::filesystem::path& path, std::vector<input>& inputs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  inputs.push_back({path.string(), {std::istreambuf_iterator<char>(in), {}}});
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  // Everything is read first: a harness may change the current folder when it starts.
  std::vector<input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[i], error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
          files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files)
        if (!read_input(file, inputs)) {
          std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
          return 66;
        }
    } else if (!read_input(argv[i], inputs)) {
      std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
      return 66;
    }
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  for (const input& in : inputs) {
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", in.path.c_str(), in.bytes.size());
    LLVMFuzzerTestOneInput(in.bytes.data(), in.bytes.size());
  }
  std::printf("replay: %zu inputs, every promise held\n", inputs.size());
  return 0;
}
