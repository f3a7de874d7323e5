// fractais-artwork OUTPUT_DIR [--png]
// fractais-artwork --icons OUTPUT_DIR SIZE...
//
// Boots the emulated PC on a host of its own, starts the display as the program does,
// draws the six screen pictures with the program's graphics operations and stores each
// with SavePCX into OUTPUT_DIR. Then it renders the map julia.dem there with the Mandelbrot renderer
// over the Mandelbrot screen's start window at step 1. With --png every picture is also
// saved as NAME.png, as the user sees it. With --icons it draws only the program's icon
// (tools/artwork/icon.h) into OUTPUT_DIR, at each SIZE in pixels.
//
// Exit codes: 0 done, 64 bad arguments, 73 an output file could not be written.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "files/pcx.h"
#include "host/quiet_host.h"
#include "host/screen_files.h"
#include "platform/dos.h"
#include "render/render.h"
#include "shell/startup.h"
#include "tools/artwork/icon.h"
#include "tools/artwork/pictures.h"

namespace {

constexpr int kBadArguments = 64;
constexpr int kCannotWrite = 73;

struct picture {
  const char* name;
  void (*draw)();
};

constexpr picture kPictures[] = {
    {"intro.pcx", artwork::drawintro},       {"menu.pcx", artwork::drawmenu},
    {"vorndemo.pcx", artwork::drawdemo},     {"mand.pcx", artwork::drawmandscreen},
    {"julia.pcx", artwork::drawjuliascreen}, {"verf.pcx", artwork::drawviewer},
};

bool written(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fractais-artwork: %s\n", what.c_str());
  std::exit(kCannotWrite);
}

void savepng(host::QuietHost& h, const std::string& path) {
  std::string error;
  if (!host::save_shot(*h.source(), path, &error)) fail(path + ": " + error);
}

}  // namespace

int main(int argc, char** argv) {
  const bool icons = argc >= 4 && std::strcmp(argv[1], "--icons") == 0;
  const bool png = !icons && argc == 3 && std::strcmp(argv[2], "--png") == 0;
  std::vector<int> sizes;
  for (int i = 3; icons && i < argc; ++i) {
    char* end;
    const long n = std::strtol(argv[i], &end, 10);
    sizes.push_back(*end == '\0' && n >= 1 && n <= artwork::kLargestIcon ? int(n) : 0);
  }
  if ((!icons && argc != 2 && !png) || std::count(sizes.begin(), sizes.end(), 0) > 0) {
    std::fprintf(stderr,
                 "usage: fractais-artwork OUTPUT_DIR [--png]\n"
                 "       fractais-artwork --icons OUTPUT_DIR SIZE...   (1 to %d)\n",
                 artwork::kLargestIcon);
    return kBadArguments;
  }
  const char* output_dir = icons ? argv[2] : argv[1];
  if (chdir(output_dir) != 0) {
    std::fprintf(stderr, "fractais-artwork: cannot enter %s\n", output_dir);
    return kCannotWrite;
  }

  host::QuietHost h(/*mouse_installed=*/true);
  platform::boot(h);
  startdisplay();

  if (icons) {
    std::string error;
    if (!artwork::writeicons(*h.source(), sizes, &error)) fail(error);
    return 0;
  }

  for (const picture& p : kPictures) {
    cleardevice();
    p.draw();
    setcolor(15);
    SavePCX(p.name);
    if (!written(p.name)) fail(std::string("cannot write ") + p.name);
    if (png) savepng(h, std::string(p.name, std::strlen(p.name) - 4) + ".png");
  }

  // The map of the Julia screen: the Mandelbrot screen's start window at step 1,
  // rendered into mand.N by the renderer itself and kept under the map's name.
  constexpr int16_t kScratch = 999;
  char scratch[10];
  datafilename(scratch, kMandKind, kScratch);
  cleardevice();
  mandelbrot(-200, -150, 300, 300, 1, kScratch);
  if (std::rename(scratch, "julia.dem") != 0 || !written("julia.dem"))
    fail("cannot write julia.dem");
  if (png) savepng(h, "julia_dem.png");
  return 0;
}
