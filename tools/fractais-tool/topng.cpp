// `png`: a data file as the viewer draws it, or a screen picture as the loader shows it.
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/messages.h"
#include "files/datafile.h"
#include "devices/graphics.h"
#include "files/pcx.h"
#include "host/host.h"
#include "render/bands.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/input.h"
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
  std::vector<uint8_t> window(size_t(kWindowSide) * kWindowSide, 0);
  const int block = fill ? d.header.rr : 1;
  size_t next = 0;
  scan(d.header.rr, [&](int16_t i, int16_t j) {
    const int colour = bandcolour(d.counts[next++]);
    if (colour < 0) return true;
    for (int y = j; y < j + block && y < kWindowSide; ++y)
      for (int x = i; x < i + block && x < kWindowSide; ++x)
        window[size_t(y) * kWindowSide + size_t(x)] = uint8_t(colour);
    return true;
  });
  return window;
}

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The pictures the loader shows whole: PCX, run-length coded, one bit in each of four
// planes of 80 bytes a line, a window of 640 x 480.
bool fullscreen(const uint8_t (&h)[128]) {
  return h[0] == 10 && h[2] == 1 && h[3] == 1 && le16(h + 8) - le16(h + 4) == 639 &&
         le16(h + 10) - le16(h + 6) == 479 && h[65] == 4 && le16(h + 66) == 80;
}

std::vector<uint8_t> loaded(const std::string& path, int background) {
  setfillstyle(SOLID_FILL, background);
  bar(0, 0, host::kScreenWidth - 1, host::kScreenHeight - 1);
  LoadPCX(path.c_str());
  std::vector<uint8_t> screen(host::kScreenPixels);
  screenindices(screen.data());
  return screen;
}

std::vector<uint8_t> pcxpicture(const std::string& path) {
  {
    const input_file f = openinput(path);
    uint8_t header[128] = {};
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header || !fullscreen(header))
      throw failure(host::trf("%s: damaged picture: not a 640 x 480 PCX picture of four planes",
                              path.c_str()));
  }
  startmachine();
  // Loaded over two backgrounds: the bytes the file does not reach keep them, so the two
  // screens differ when it ends before its last row.
  const std::string absolute = fs::absolute(path).string();
  std::vector<uint8_t> screen = loaded(absolute, 0);
  if (loaded(absolute, 15) != screen)
    throw failure(
        host::trf("%s: damaged picture: the file ends before its last row", path.c_str()));
  return screen;
}

}  // namespace

void png(const std::string& path, datakind kind, const std::string& out, int scale, bool fill) {
  if (kind == datakind::none && ispcx(path)) {
    writeindexedpng(out, pcxpicture(path), host::kScreenWidth, host::kScreenHeight, scale);
    return;
  }
  const datafile d = readdatafile(path, kind);
  writeindexedpng(out, datapicture(d, fill), kWindowSide, kWindowSide, scale);
  // Drawn as the viewer draws it, and told as the viewer tells it.
  if (d.reading.state == filestate::incomplete) report(incompleteline(d));
}

}  // namespace tool
