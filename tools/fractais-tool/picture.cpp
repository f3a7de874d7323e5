#include "tools/fractais-tool/picture.h"

#include <signal.h>

#include <algorithm>
#include <system_error>

#include "render/bands.h"
#include "render/exact.h"
#include "render/kernel.h"
#include "tools/fractais-tool/machine.h"

namespace tool {

picture::picture(const view& v, imagesize size, int aa) : v_(v), size_(size), aa_(aa) {
  const float xx1 = exact::hundredths(v.x1), xx2 = exact::hundredths(v.x2);
  const float xx3 = exact::hundredths(v.span);
  const int32_t columns = size.width * aa;
  // As the renderers: the Mandelbrot rows take the step unrounded, the Julia rows its
  // single-precision copy.
  const exact::ext q = exact::pixelstep(xx3, columns);
  down_ = v.julia ? static_cast<exact::ext>(static_cast<float>(q)) : q;
  top_ = xx2;
  cr_ = exact::hundredths(v.cr);
  ci_ = exact::hundredths(v.ci);
  across_.resize(size_t(columns));
  for (int32_t i = 0; i < columns; ++i) across_[size_t(i)] = exact::coordinate(i, q, xx1);
  const auto& colours = screencolours();
  for (int16_t n = 0; n < int16_t(bandrgb_.size()); ++n)
    bandrgb_[size_t(n)] = colours[bandcolour(n)];
}

void picture::row(int y, uint8_t* rgb, std::vector<int16_t>& counts,
                  std::vector<uint32_t>& sums) const {
  const int n = int(across_.size()), w = size_.width;
  counts.resize(size_t(n));
  auto samplerow = [&](int s) {
    const float k = exact::coordinate(int32_t(y) * aa_ + s, down_, top_);
    if (v_.julia)
      kernel::julia_row(across_.data(), k, cr_, ci_, counts.data(), n);
    else
      kernel::mandel_row(across_.data(), k, counts.data(), n);
  };
  auto colour = [&](int x) -> const host::Rgb& {
    return bandrgb_[size_t(counts[size_t(x)]) & 127];  // counts are 1..101
  };
  if (aa_ == 1) {
    samplerow(0);
    for (int x = 0; x < n; ++x) {
      const host::Rgb& p = colour(x);
      rgb[3 * x] = p.r;
      rgb[3 * x + 1] = p.g;
      rgb[3 * x + 2] = p.b;
    }
    return;
  }
  sums.assign(size_t(w) * 3, 0);
  for (int s = 0; s < aa_; ++s) {
    samplerow(s);
    for (int x = 0; x < n; ++x) {
      const host::Rgb& p = colour(x);
      uint32_t* sum = &sums[3 * size_t(x / aa_)];
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
  }
  const uint32_t samples = uint32_t(aa_) * uint32_t(aa_);
  for (size_t i = 0; i < size_t(w) * 3; ++i) rgb[i] = uint8_t((sums[i] + samples / 2) / samples);
}

// How many rows the workers may run ahead of the reader. A woken thread may take tens of
// microseconds to run again (more in a virtual machine), while a row of a 4000-wide picture
// takes about 120 µs on one core: with a few rows per worker, the workers stood waiting for
// the reader to free a slot and 15 threads made rows only 7.6 times as fast as one; with
// 128 rows per worker, 13 times. The ring stays within 256 MiB.
namespace {
int ringrows(int height, int rowbytes, int threads) {
  const int64_t byspeed = std::max<int64_t>(128 * int64_t(threads), 64);
  const int64_t bymemory = std::max<int64_t>((int64_t(256) << 20) / std::max(rowbytes, 1), 16);
  return int(std::min<int64_t>({int64_t(height), byspeed, bymemory}));
}
}  // namespace

rowmaker::rowmaker(const picture& p, int threads)
    : p_(p),
      height_(p.size().height),
      rowbytes_(p.size().width * 3),
      slots_(ringrows(height_, rowbytes_, threads)),
      ring_(size_t(slots_) * size_t(rowbytes_)),
      ready_(size_t(slots_), -1),
      freed_(size_t(slots_)) {
  // The workers take no signals: the thread that writes the output handles them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  // Where the system gives fewer threads than asked (a process limit, no memory for
  // their stacks), the picture is made by those it gave, or by the reader alone.
  threads_.reserve(size_t(threads));
  for (int t = 0; t < threads; ++t) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {  // no thread (system_error) or no memory for it
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

rowmaker::~rowmaker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
  }
  for (std::condition_variable& c : freed_) c.notify_all();
  for (std::thread& t : threads_) t.join();
}

void rowmaker::work() {
  std::vector<int16_t> counts;
  std::vector<uint32_t> sums;
  for (;;) {
    const int y = next_.fetch_add(1);
    if (y >= height_) return;
    {
      std::unique_lock<std::mutex> lock(m_);
      freed_[size_t(y % slots_)].wait(lock, [&] { return stopping_ || y < released_ + slots_; });
      if (stopping_) return;
    }
    const size_t slot = size_t(y % slots_);
    p_.row(y, ring_.data() + slot * size_t(rowbytes_), counts, sums);
    {
      std::lock_guard<std::mutex> lock(m_);
      ready_[slot] = y;
    }
    made_.notify_one();
  }
}

const uint8_t* rowmaker::get(int y) {
  const size_t slot = size_t(y % slots_);
  if (threads_.empty()) {
    p_.row(y, ring_.data() + slot * size_t(rowbytes_), counts_, sums_);
    return ring_.data() + slot * size_t(rowbytes_);
  }
  std::unique_lock<std::mutex> lock(m_);
  // Row y - 1 is done with: its slot may take row y - 1 + slots.
  if (y > released_) {
    released_ = y;
    freed_[size_t((y - 1) % slots_)].notify_all();
  }
  made_.wait(lock, [&] { return ready_[slot] == y; });
  return ring_.data() + slot * size_t(rowbytes_);
}

}  // namespace tool
