// The emulated PC's hot paths: turning the planes into a frame for the host, and the
// mouse-driver status call that renderers and idle loops make all the time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

// One frame as the host takes it: planes to indices, then the cursor over them.
void BM_FrameWithCursor(benchmark::State& state) {
  testsupport::fake_host h;
  platform::boot(h);
  std::mt19937 gen(1);
  for (auto& plane : vga::adapter().plane)
    for (uint8_t& b : plane) b = uint8_t(gen());
  dos::REGPACK r{};
  dos::intr(0x33, &r);  // reset
  r.r_ax = 1;
  dos::intr(0x33, &r);  // show
  std::vector<uint8_t> frame(host::kScreenPixels);
  for (auto _ : state) {
    h.source()->compose(frame.data(), true);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameWithCursor)->Unit(benchmark::kMicrosecond);

// Function 3 (position and buttons) through the interrupt call, with a host whose
// service call costs next to nothing: the driver's own cost.
void BM_MouseStatusCall(benchmark::State& state) {
  testsupport::fake_host h;
  platform::boot(h);
  dos::REGPACK r{};
  dos::intr(0x33, &r);
  for (auto _ : state) {
    r.r_ax = 3;
    dos::intr(0x33, &r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MouseStatusCall);

}  // namespace
