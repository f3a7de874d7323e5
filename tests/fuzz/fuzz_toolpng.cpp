// Converts arbitrary bytes as `png` does. An input that begins with byte 10, as every PCX
// picture does (the maker's mark), is taken as a .pcx picture; any other as a Mandelbrot
// file, a Julia file and the map, each point alone or, for an input of odd length, its
// whole block. A conversion either fails, leaving no file, or writes a PNG of the size it
// promises: 300 x 300 for a data file, 640 x 480 for a picture.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "tests/fuzz/toolfiles.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"

namespace {

constexpr const char* kOut = "out.png";

// Width and height from the PNG's header chunk; 0 x 0 when there is none.
void png_size(uint32_t* width, uint32_t* height) {
  uint8_t head[24] = {};
  FILE* f = std::fopen(kOut, "rb");
  fuzzsupport::require(f != nullptr, "converted, but no PNG");
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  auto be32 = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           head[at + 3];
  };
  *width = whole ? be32(16) : 0;
  *height = whole ? be32(20) : 0;
}

void convert(const char* name, bool fill, uint32_t width, uint32_t height) {
  bool converted = true;
  try {
    tool::png(name, datakind::none, kOut, 1, fill);
  } catch (const tool::failure&) {
    converted = false;
  }
  struct stat st;
  if (!converted) {
    fuzzsupport::require(stat(kOut, &st) != 0, "a failed conversion left a file");
    return;
  }
  uint32_t w = 0, h = 0;
  png_size(&w, &h);
  fuzzsupport::require(w == width && h == height, "PNG of the wrong size");
  std::remove(kOut);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_folder("fuzz-toolpng");
  fuzzsupport::link_tool_names();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::write_input(fuzzsupport::kToolInput, data, size);
  const fuzzsupport::tool_messages_off quiet;
  if (size > 0 && data[0] == 10) {
    convert(fuzzsupport::kPictureName, false, 640, 480);
    return 0;
  }
  const bool fill = size % 2 == 1;
  for (const char* name : {fuzzsupport::kMandName, fuzzsupport::kJuliaName, fuzzsupport::kMapName})
    convert(name, fill, 300, 300);
  return 0;
}
