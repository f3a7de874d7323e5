// Showing a stored picture again: a step-1 Mandelbrot file (90,000 counts) read and drawn
// into the viewer's left window with its row of window values, as a click in the window
// does. Holding the button there redraws it on every pass, so it must stay well below a
// frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "platform/dos.h"
#include "screens/showing.h"
#include "tests/support/fake_host.h"

namespace {

// A complete step-1 file of the Mandelbrot screen's start window with counts that sweep
// every band.
std::string stepone_file() {
  static testsupport::fake_host h;
  platform::boot(h);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  initmouse();
  showcursor();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fractais-bench";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "mand.show").string();
  FILE* f = openforwrite(path.c_str());
  writeviewheader(f, viewheader{1, -200, -150, 300, 300});
  scan(1, [&](int16_t i, int16_t j) {
    writecount(f, int16_t(1 + (i + j) % 101));
    return true;
  });
  if (!closedatafile(f)) std::abort();  // puts the file in its place under its name
  return path;
}

void BM_ShowStepOneFile(benchmark::State& state) {
  const std::string path = stepone_file();
  for (auto _ : state) {
    FILE* f = openforread(path.c_str());
    if (f == nullptr) {
      state.SkipWithError("the step-1 file cannot be read");
      return;
    }
    const viewheader h = readviewheader(f);
    hidecursor();
    drawviewrow(viewerleftrow, h);
    drawcounts(f, h.rr, controls::kJuliaCorner.x, controls::kJuliaCorner.y);
    showcursor();
    closedatafile(f);
  }
  state.SetItemsProcessed(state.iterations() * 90000);
}
BENCHMARK(BM_ShowStepOneFile)->Unit(benchmark::kMillisecond);

}  // namespace
