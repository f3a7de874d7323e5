// `png`: a data file as the viewer draws it, or a screen picture as the loader shows it.
#include <strings.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "files/datafile.h"
#include "devices/graphics.h"
#include "files/pcx.h"
#include "host/host.h"
#include "render/bands.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/pngfile.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

bool ispcx(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return strcasecmp(ext.c_str(), ".pcx") == 0;
}

// The picture window of the viewer, black where no point is drawn.
std::vector<uint8_t> datapicture(const datafile& d, bool fill) {
  constexpr int side = kWindowSide;
  std::vector<uint8_t> window(size_t(side) * side, 0);
  const int block = fill ? d.view.rr : 1;
  size_t next = 0;
  scan(d.view.rr, [&](int16_t i, int16_t j) {
    const int colour = bandcolour(d.counts[next++]);
    if (colour < 0) return true;
    for (int y = j; y < j + block && y < side; ++y)
      for (int x = i; x < i + block && x < side; ++x)
        window[size_t(y) * side + size_t(x)] = uint8_t(colour);
    return true;
  });
  return window;
}

std::vector<uint8_t> pcxpicture(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    errno = ec ? ec.value() : (fs::exists(path, ec) ? EISDIR : ENOENT);
    fail_errno("cannot read", path);
  }
  if (FILE* f = std::fopen(path.c_str(), "rb"))
    std::fclose(f);
  else
    fail_errno("cannot read", path);
  startmachine();
  cleardevice();
  LoadPCX(fs::absolute(path).c_str());
  std::vector<uint8_t> screen(host::kScreenPixels);
  screenindices(screen.data());
  return screen;
}

}  // namespace

void png(const std::string& path, const std::string& out, int scale, bool fill) {
  if (ispcx(path)) {
    writeindexedpng(out, pcxpicture(path), host::kScreenWidth, host::kScreenHeight, scale);
    return;
  }
  const datafile d = readdatafile(path);
  writeindexedpng(out, datapicture(d, fill), kWindowSide, kWindowSide, scale);
}

}  // namespace tool
