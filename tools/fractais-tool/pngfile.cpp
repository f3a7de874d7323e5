#include "tools/fractais-tool/pngfile.h"

#include <cerrno>

#include "host/screen_files.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/output.h"

namespace tool {

void writepng(const std::string& path, int width, int height,
              const std::function<const uint8_t*(int)>& row) {
  output_file out(path);
  errno = 0;
  std::string why;
  if (!host::encode_png_rows(out.stream(), width, height, 3, row, &why)) out.write_failed(why);
  out.commit();
}

void writeindexedpng(const std::string& path, const std::vector<uint8_t>& indices, int width,
                     int height, int scale) {
  const auto& colours = screencolours();
  const int w = width * scale;
  std::vector<uint8_t> rgb(size_t(w) * 3);
  writepng(path, w, height * scale, [&](int y) {
    const uint8_t* src = indices.data() + size_t(y / scale) * size_t(width);
    for (int x = 0; x < w; ++x) {
      const host::Rgb& c = colours[src[x / scale] & 15];
      rgb[3 * size_t(x)] = c.r;
      rgb[3 * size_t(x) + 1] = c.g;
      rgb[3 * size_t(x) + 2] = c.b;
    }
    return rgb.data();
  });
}

}  // namespace tool
