// The hosts' service() call, which the mouse driver makes on every poll: what it costs
// when nothing is due, in the headless host and in the SDL window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/headless_host.h"
#include "host/sdl_host.h"

namespace {

// A headless host playing `text` (a script without a log: it cannot fail).
std::unique_ptr<host::HeadlessHost> headless(const char* text, host::HeadlessOptions options) {
  std::string error;
  return host::HeadlessHost::open(host::parse_script(text, "bench").script, options, &error);
}

// A program that draws between every two polls, as a rendering does: the hosts never
// take it for idle. Its picture is plain, so that a frame costs the host little.
class DrawingScreen : public host::FrameSource {
 public:
  void compose(uint8_t* indices, bool) override {
    for (int i = 0; i < host::kScreenPixels; ++i) indices[i] = uint8_t(i & 15);
  }
  void palette(host::Rgb out[16]) override {
    for (int i = 0; i < 16; ++i) out[i] = host::Rgb{uint8_t(i * 16), uint8_t(i * 8), 0};
  }
  uint64_t activity() const override { return ++counter_; }

 private:
  mutable uint64_t counter_ = 0;
};

void BM_HeadlessServiceNothingDue(benchmark::State& state) {
  auto h = headless("", host::HeadlessOptions{.timeouts = false});
  DrawingScreen screen;
  h->attach(&screen);
  for (auto _ : state) h->service();
  benchmark::DoNotOptimize(h->now_us());
}
BENCHMARK(BM_HeadlessServiceNothingDue);

// A program left polling with nothing changing: the real time one virtual minute takes.
class StillScreen : public DrawingScreen {
 public:
  uint64_t activity() const override { return 0; }
};

void BM_HeadlessIdleMinute(benchmark::State& state) {
  for (auto _ : state) {
    auto h = headless("wait 60000\nmove 1 1\n", {});
    StillScreen screen;
    h->attach(&screen);
    while (h->pointer().moves == 0) h->service();
    benchmark::DoNotOptimize(h->now_us());
  }
}
BENCHMARK(BM_HeadlessIdleMinute)->Unit(benchmark::kMicrosecond);

// Under SDL's off-screen video driver (no display needed); the amortised cost includes
// the clock checks, the event pumps and a frame presented every 16 ms.
void BM_SdlServiceNothingDue(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  std::unique_ptr<host::Host> h =
      host::make_sdl_host(host::SdlHostOptions{.allow_offscreen = true}, &error);
  if (!h) {
    state.SkipWithError("SDL's off-screen video driver is not available");
    return;
  }
  DrawingScreen screen;
  h->attach(&screen);
  for (auto _ : state) h->service();
  h->shutdown(0);
}
BENCHMARK(BM_SdlServiceNothingDue);

}  // namespace
