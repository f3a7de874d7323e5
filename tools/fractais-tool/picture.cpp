#include "tools/fractais-tool/picture.h"

#include "render/bands.h"
#include "render/exact.h"
#include "render/kernel.h"
#include "tools/fractais-tool/machine.h"

namespace tool {

picture::picture(const window& w, imagesize size, int aa) : julia_(w.julia), size_(size), aa_(aa) {
  const float xx1 = w.left, xx2 = w.top, xx3 = w.span;
  const int32_t columns = size.width * aa;
  // As the renderers: the Mandelbrot rows take the step unrounded, the Julia rows its
  // single-precision copy.
  const exact::ext q = exact::pixelstep(xx3, columns);
  down_ = w.julia ? static_cast<exact::ext>(static_cast<float>(q)) : q;
  top_ = xx2;
  cr_ = w.cr;
  ci_ = w.ci;
  across_.resize(size_t(columns));
  for (int32_t i = 0; i < columns; ++i) across_[size_t(i)] = exact::coordinate(i, q, xx1);
  const auto& colours = screencolours();
  for (int16_t n = 0; n < int16_t(bandrgb_.size()); ++n) {
    bandindex_[size_t(n)] = uint8_t(bandcolour(n));
    bandrgb_[size_t(n)] = colours[bandcolour(n)];
  }
}

pngshape picture::shape() const {
  return {size_.width, size_.height, aa_ == 1 ? &screencolours() : nullptr};
}

void picture::row(int y, uint8_t* bytes) const {
  // The row's own buffers, not a thread's: a thread_local with a destructor registers it
  // on first use, and glibc aborts when that registration finds no memory. A row takes
  // far longer to make than its two allocations.
  const int n = int(across_.size()), w = size_.width;
  std::vector<int16_t> counts(static_cast<size_t>(n));
  auto samplerow = [&](int s) {
    const float k = exact::coordinate(int32_t(y) * aa_ + s, down_, top_);
    if (julia_)
      kernel::julia_row(across_.data(), k, cr_, ci_, counts.data(), n);
    else
      kernel::mandel_row(across_.data(), k, counts.data(), n);
  };
  auto band = [&](int x) { return size_t(counts[size_t(x)]) & 127; };  // counts are 1..101
  if (aa_ == 1) {
    samplerow(0);
    for (int x = 0; x + 1 < n; x += 2)
      bytes[x / 2] = uint8_t(bandindex_[band(x)] << 4 | bandindex_[band(x + 1)]);
    if (n % 2) bytes[n / 2] = uint8_t(bandindex_[band(n - 1)] << 4);
    return;
  }
  std::vector<uint32_t> sums(size_t(w) * 3, 0);
  for (int s = 0; s < aa_; ++s) {
    samplerow(s);
    for (int x = 0; x < n; ++x) {
      const host::Rgb& p = bandrgb_[band(x)];
      uint32_t* sum = &sums[3 * size_t(x / aa_)];
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
  }
  const uint32_t samples = uint32_t(aa_) * uint32_t(aa_);
  for (size_t i = 0; i < size_t(w) * 3; ++i) bytes[i] = uint8_t((sums[i] + samples / 2) / samples);
}

}  // namespace tool
