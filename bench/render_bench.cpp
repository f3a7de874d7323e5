// The renderers against the bare arithmetic they are built on, at step 1: the drawing,
// the mouse poll and the file write per point must stay a small part of the work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "devices/graphics.h"
#include "devices/mouse.h"
#include "files/datafile.h"
#include "platform/dos.h"
#include "render/bands.h"
#include "render/exact.h"
#include "render/render.h"
#include "shell/controls/controls.h"
#include "tests/support/fake_host.h"

using controls::juliaconstant;
using controls::kMandCorner;

namespace {

// The emulated PC on a fake host, the data files in a folder of /tmp.
void machine() {
  static testsupport::fake_host h;
  static bool booted = false;
  if (booted) return;
  platform::boot(h);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  initmouse();
  showcursor();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "fractais-bench";
  std::filesystem::create_directories(dir);
  if (chdir(dir.c_str()) != 0) std::abort();
  booted = true;
}

const juliaconstant kConstant = {-75, 10, -0.75f, 0.10f};

// The start windows' counts at step 1 with nothing around the arithmetic.
int64_t baremandel() {
  float xx1 = exact::hundredths(-200), xx2 = exact::hundredths(-150);
  exact::ext q = exact::pixelstep(exact::hundredths(300));
  int64_t sum = 0;
  for (int16_t i = 0; i < 300; ++i)
    for (int16_t j = 0; j < 300; ++j)
      sum += mandelcount(exact::coordinate(i, q, xx1), exact::coordinate(j, q, xx2));
  return sum;
}

int64_t barejulia() {
  float xx1 = exact::hundredths(-200), xx2 = exact::hundredths(-200);
  exact::ext q = exact::pixelstep(exact::hundredths(400));
  float qk = static_cast<float>(q);
  int64_t sum = 0;
  for (int16_t i = 0; i < 300; ++i)
    for (int16_t j = 0; j < 300; ++j)
      sum += juliacount(exact::coordinate(i, q, xx1), exact::coordinate(j, qk, xx2), kConstant.cv2,
                        kConstant.cv1);
  return sum;
}

void BM_MandelBareLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(baremandel());
}
BENCHMARK(BM_MandelBareLoop)->Unit(benchmark::kMillisecond);

void BM_MandelRenderer(benchmark::State& state) {
  machine();
  for (auto _ : state) mandelbrot(-200, -150, 300, 300, 1, 2);
}
BENCHMARK(BM_MandelRenderer)->Unit(benchmark::kMillisecond);

void BM_JuliaBareLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(barejulia());
}
BENCHMARK(BM_JuliaBareLoop)->Unit(benchmark::kMillisecond);

void BM_JuliaRenderer(benchmark::State& state) {
  machine();
  for (auto _ : state) julia(-200, -200, 400, 1, 2, kConstant);
}
BENCHMARK(BM_JuliaRenderer)->Unit(benchmark::kMillisecond);

// What the renderers add per point, alone: one poll, one word, one pixel, 90,000 times.
void BM_PerPointExtras(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    FILE* f = openforwrite("extras.2");
    scan(1, [&](int16_t i, int16_t j) {
      bool last = testrightpressed() != 0;
      putpixel(kMandCorner.x + i, kMandCorner.y + j,
               bandcolour(writecount(f, static_cast<int16_t>(i & 63))));
      setcolor(13);
      return !last;
    });
    closedatafile(f);
  }
}
BENCHMARK(BM_PerPointExtras)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The three parts of the per-point work, each alone over 90,000 points.
void BM_PerPointPoll(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    int64_t held = 0;
    scan(1, [&](int16_t, int16_t) {
      held += testrightpressed();
      return true;
    });
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(BM_PerPointPoll)->Unit(benchmark::kMillisecond);

void BM_PerPointWord(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    FILE* f = openforwrite("extras.2");
    scan(1, [&](int16_t i, int16_t) {
      writecount(f, static_cast<int16_t>(i & 63));
      return true;
    });
    closedatafile(f);
  }
}
BENCHMARK(BM_PerPointWord)->Unit(benchmark::kMillisecond);

void BM_PerPointPixel(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    scan(1, [&](int16_t i, int16_t j) {
      putpixel(kMandCorner.x + i, kMandCorner.y + j,
               bandcolour(static_cast<int16_t>((i + j) & 63)));
      return true;
    });
  }
}
BENCHMARK(BM_PerPointPixel)->Unit(benchmark::kMillisecond);

}  // namespace
