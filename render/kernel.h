// Rows of escape counts at once, for pictures of any size: the same counts as
// exact::escape on every point, computed by the fastest kernel this CPU runs or the one
// the environment chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

// out[i] = exact::escape(0, 0, r[i], k) for i < n: a row of Mandelbrot points.
void mandel_row(const float* r, float k, int16_t* out, int n);

// out[i] = exact::escape(x[i], y, cr, ci) for i < n: a row of Julia points.
void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n);

// Every kernel this CPU can run, fastest first, for tests and measurements that compare
// them.
struct rows {
  const char* name;
  void (*mandel)(const float* r, float k, int16_t* out, int n);
  void (*julia)(const float* x, float y, float cr, float ci, int16_t* out, int n);
};
std::vector<rows> available();

// The environment variable that chooses the kernel: "avx512", "avx2", "sse2" or "plain";
// unset or empty, the fastest this CPU runs.
inline constexpr const char* kChoice = "FRACTAIS_KERNEL";

// The kernel `asked` names among those this CPU runs, or the fastest when `asked` is null
// or empty; null when this CPU does not run it or no kernel has that name.
const rows* choose(const char* asked);

// Empty when choose(asked) finds a kernel; otherwise one line saying why not, naming the
// kernels this CPU runs, for a program to report before it ends.
std::string refusal(const char* asked);

// refusal() of the environment's choice: the check a program that renders with the rows
// above makes at its start (this layer neither prints nor ends the program).
std::string refused();

// The name of the kernel mandel_row and julia_row use, chosen once, on first use: the
// environment's choice, or the fastest this CPU runs where that choice is refused.
const char* chosen();

}  // namespace kernel
