// The benchmarks' start: a FRACTAIS_KERNEL this CPU does not run ends the run with one
// line on standard error (exit 2); the kernel the pictures use is named in the context
// printed above the figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "render/kernel.h"

int main(int argc, char** argv) {
  if (const std::string no = kernel::refused(); !no.empty()) {
    std::fprintf(stderr, "fractais-bench: %s\n", no.c_str());
    return 2;
  }
  benchmark::AddCustomContext("kernel", kernel::chosen());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
