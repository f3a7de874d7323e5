// The row kernels per 300 x 300 points, against the one-point loop (BM_MandelBareLoop):
// the start windows, and windows where values become tiny or exactly zero. Every kernel
// this CPU runs, or the one FRACTAIS_KERNEL chooses.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "render/certified.h"
#include "render/exact.h"
#include "render/kernel.h"

namespace {

// A 300 x 300 window as the renderers place it: the offset times the step plus the edge.
struct window {
  bool julia;
  int16_t x1, x2, span;  // hundredths
  float cr, ci;
  std::vector<float> xs, ys;

  window(bool j, int16_t a, int16_t b, int16_t s, float c1 = 0, float c2 = 0)
      : julia(j), x1(a), x2(b), span(s), cr(c1), ci(c2) {
    exact::ext q = exact::pixelstep(exact::hundredths(span));
    for (int16_t i = 0; i < 300; ++i) {
      xs.push_back(exact::coordinate(i, q, exact::hundredths(x1)));
      ys.push_back(exact::coordinate(i, q, exact::hundredths(x2)));
    }
  }

  int64_t rows(const kernel::rows& k) const {
    int16_t out[300];
    int64_t sum = 0;
    for (float y : ys) {
      if (julia)
        k.julia(xs.data(), y, cr, ci, out, 300);
      else
        k.mandel(xs.data(), y, out, 300);
      for (int16_t n : out) sum += n;
    }
    return sum;
  }

  int64_t points(int16_t (*escape)(float, float, float, float)) const {
    int64_t sum = 0;
    for (float y : ys)
      for (float x : xs) sum += julia ? escape(x, y, cr, ci) : escape(0, 0, x, y);
    return sum;
  }

  // Points whose certified evaluation gives up, per million.
  double unproven() const {
    int64_t n = 0;
    for (float y : ys)
      for (float x : xs)
        n += (julia ? certified::escape(x, y, cr, ci) : certified::escape(0, 0, x, y)) == 0;
    return 1e6 * static_cast<double>(n) / 90000;
  }
};

const window kWindows[] = {
    {false, -200, -150, 300},               // the Mandelbrot start window
    {true, -200, -200, 400, -0.75f, 0.1f},  // the Julia start window
    {true, -200, -200, 400, 0, 0},          // c = 0: iterates inside shrink to 0
    {false, -200, 0, 300},                  // its first row is k = 0
};
const char* const kNames[] = {"MandelStart", "JuliaStart", "JuliaZero", "MandelFromZeroRow"};

void kernelrows(benchmark::State& state, int w, const kernel::rows& k) {
  for (auto _ : state) benchmark::DoNotOptimize(kWindows[w].rows(k));
  state.counters["unproven_per_million"] = kWindows[w].unproven();
}

void portable(benchmark::State& state, int w) {
  for (auto _ : state) benchmark::DoNotOptimize(kWindows[w].points(exact::portable_escape));
}

void rule(benchmark::State& state, int w) {
  for (auto _ : state) benchmark::DoNotOptimize(kWindows[w].points(exact::escape));
}

// Every kernel this CPU runs, or the one FRACTAIS_KERNEL names alone.
std::vector<kernel::rows> measured() {
  const char* asked = std::getenv(kernel::kChoice);
  if (asked && *asked && kernel::choose(asked)) return {*kernel::choose(asked)};
  return kernel::available();
}

const bool kRegistered = [] {
  for (int w = 0; w < 4; ++w) {
    std::string at = kNames[w];
    benchmark::RegisterBenchmark(("BM_Rule/" + at).c_str(), rule, w)->Unit(benchmark::kMillisecond);
    for (const kernel::rows& k : measured())
      benchmark::RegisterBenchmark(("BM_Kernel/" + at + "/" + k.name).c_str(), kernelrows, w, k)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Portable/" + at).c_str(), portable, w)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
