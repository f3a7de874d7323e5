// fractais-artwork OUTPUT_DIR [--png]
// fractais-artwork --icons OUTPUT_DIR SIZE...
//
// Boots the emulated PC on a host of its own, starts the display as the program does,
// draws the six screen pictures with the program's graphics operations and stores each
// with SavePCX into OUTPUT_DIR. Then it renders the map julia.dem there with the
// Mandelbrot renderer over the Mandelbrot screen's start window at step 1. With --png
// every picture is also saved as NAME.png, as the user sees it. With --icons it draws only
// the program's icon (tools/artwork/icon.h) into OUTPUT_DIR, at each SIZE in pixels. Every
// file appears whole or not at all (tools/artwork/whole.h).
//
// Exit codes: 0 done, 64 bad arguments, 73 an output file could not be written (one line
// on standard error names it).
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
#include "tools/artwork/whole.h"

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

// The map's length: its header and one count for every point of the window at step 1.
constexpr std::uintmax_t kMapBytes = 2 * (5 + 300 * 300);

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fractais-artwork: %s\n", what.c_str());
  std::exit(kCannotWrite);
}

void savepng(const host::QuietHost& h, const std::string& path) {
  std::string error;
  if (!artwork::writewhole(
          path,
          [&](const std::string& temporary, std::string* detail) {
            return host::save_shot(*h.source(), temporary, detail);
          },
          &error))
    fail(error);
}

void savepcx(const char* name) {
  std::string error;
  if (!artwork::writewhole(
          name,
          [](const std::string& temporary, std::string*) { return SavePCX(temporary.c_str()); },
          &error))
    fail(error);
}

// The map, rendered into mand.N by the renderer itself, which shows a failed write only
// by a short file.
void savemap() {
  constexpr int16_t kScratch = 999;
  char scratch[10];
  datafilename(scratch, kMandKind, kScratch);
  std::string error;
  if (!artwork::writewhole(
          "julia.dem",
          [&](const std::string& temporary, std::string* detail) {
            mandelbrot(-200, -150, 300, 300, 1, kScratch);
            std::error_code ec;
            if (std::filesystem::file_size(scratch, ec) != kMapBytes || ec) {
              *detail = "the rendering came out short";
              return false;
            }
            return std::rename(scratch, temporary.c_str()) == 0;
          },
          &error)) {
    std::remove(scratch);
    fail(error);
  }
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
    savepcx(p.name);
    if (png) savepng(h, std::string(p.name, std::strlen(p.name) - 4) + ".png");
  }

  // The map of the Julia screen: the Mandelbrot screen's start window at step 1.
  cleardevice();
  savemap();
  if (png) savepng(h, "julia_dem.png");
  return 0;
}
