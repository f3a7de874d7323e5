// The row kernels and the run-time choice between them.
#include "render/kernel.h"

#include "render/exact.h"

namespace kernel {

void mandel_row(const float* r, float k, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = exact::escape(0, 0, r[i], k);
}

void julia_row(const float* x, float y, float cr, float ci, int16_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = exact::escape(x[i], y, cr, ci);
}

const char* chosen() { return "plain"; }

}  // namespace kernel
