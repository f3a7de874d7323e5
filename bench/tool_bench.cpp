// The command-line tool: `render` against the program's renderer it runs, and `image`
// on every core against one thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "render/render.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/picture.h"

namespace {

const tool::hundredths_window kStart = {false, -200, -150, 300, 0, 0};

// The tool's machine, in a folder of /tmp for the files.
std::string folder() {
  static const std::string dir = [] {
    tool::startmachine();
    const auto d = std::filesystem::temp_directory_path() / "fractais-tool-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// The whole command: a private folder, the renderer, the check, the rename.
void BM_ToolRenderStep1(benchmark::State& state) {
  const std::string out = folder() + "/mand.out";
  for (auto _ : state) tool::render(kStart, 1, out);
}
BENCHMARK(BM_ToolRenderStep1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer alone on the same machine.
void BM_ToolsRendererAloneStep1(benchmark::State& state) {
  if (chdir(folder().c_str()) != 0) std::abort();
  for (auto _ : state) mandelbrot(-200, -150, 300, 300, 1, 2);
}
BENCHMARK(BM_ToolsRendererAloneStep1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4000 × 4000 start window made and encoded on Arg threads, into a file that keeps
// nothing (the PNG of `image` without the file system).
void BM_Image4000(benchmark::State& state) {
  folder();
  const tool::picture p(tool::inhundredths(kStart), {4000, 4000}, 1);
  FILE* null = std::fopen("/dev/null", "wb");
  for (auto _ : state)
    if (!tool::encode_png(
            null, p.shape(), int(state.range(0)), [&](int y, uint8_t* bytes) { p.row(y, bytes); },
            nullptr))
      state.SkipWithError("the PNG could not be written");
  std::fclose(null);
}
BENCHMARK(BM_Image4000)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
