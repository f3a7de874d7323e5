#include "tools/fractais-tool/movie_frames.h"

#include <signal.h>

#include <algorithm>
#include <system_error>

#include "tools/fractais-tool/machine.h"

namespace tool {

namespace {

// The frame the caller holds, those the threads are making, and one more, so that the
// threads never wait for the caller's encoding of a frame while it is quick.
constexpr int kSlots = 4;

}  // namespace

framemaker::framemaker(const std::vector<window>& windows, imagesize size, int aa, int threads)
    : windows_(windows),
      size_(size),
      aa_(aa),
      ring_(size_t(std::min<size_t>(kSlots, windows.size()))) {
  shape_ = picture(windows.front(), size, aa).shape();
  for (int i = 0; i < int(ring_.size()); ++i) open_slot(i);
  // The threads take no signals: the caller's thread handles them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  // Where the system gives fewer threads than asked, the frames are made by those it gave.
  try {
    for (int t = 1; t < threads; ++t) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

framemaker::~framemaker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_.store(true, std::memory_order_relaxed);
  }
  freed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void framemaker::open_slot(int i) {
  slot& s = ring_[size_t(i) % ring_.size()];
  s.made_from.reset();
  if (i >= int(windows_.size())) return;
  s.made_from.emplace(windows_[size_t(i)], size_, aa_);
  s.rows.resize(shape_.rowbytes() * size_t(size_.height));
  s.rgb.resize(size_t(size_.width) * 3 * size_t(size_.height));
  s.rowsleft.store(size_.height, std::memory_order_relaxed);
}

int64_t framemaker::claim() {
  int64_t r = next_.load(std::memory_order_relaxed);
  for (;;) {
    const int64_t f = r / size_.height;
    if (stopping_.load(std::memory_order_relaxed) || f >= int64_t(windows_.size()) ||
        f >= released_.load(std::memory_order_acquire) + int64_t(ring_.size()))
      return -1;
    if (next_.compare_exchange_weak(r, r + 1, std::memory_order_relaxed)) return r;
  }
}

void framemaker::make(int64_t r) {
  const int f = int(r / size_.height), y = int(r % size_.height);
  slot& s = ring_[size_t(f) % ring_.size()];
  const size_t rowbytes = shape_.rowbytes(), rgbbytes = size_t(size_.width) * 3;
  uint8_t* row = s.rows.data() + size_t(y) * rowbytes;
  uint8_t* rgb = s.rgb.data() + size_t(y) * rgbbytes;
  s.made_from->row(y, row);
  if (shape_.palette == nullptr) {
    std::copy(row, row + rgbbytes, rgb);
  } else {
    for (int x = 0; x < size_.width; ++x) {
      const host::Rgb& c = (*shape_.palette)[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
      rgb[3 * x] = c.r, rgb[3 * x + 1] = c.g, rgb[3 * x + 2] = c.b;
    }
  }
  if (s.rowsleft.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    s.ready = f;
  }
  made_.notify_all();
}

framemaker::frame framemaker::get(int i) {
  if (i > released_.load(std::memory_order_relaxed)) {
    // Frame i - 1 is done with: its slot takes the frame as far ahead.
    open_slot(i - 1 + int(ring_.size()));
    {
      std::lock_guard<std::mutex> lock(m_);
      released_.store(i, std::memory_order_release);
    }
    freed_.notify_all();
  }
  slot& s = ring_[size_t(i) % ring_.size()];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (s.ready == i) return {s.rows.data(), s.rgb.data()};
    }
    const int64_t r = claim();
    if (r >= 0) {
      make(r);
      continue;
    }
    std::unique_lock<std::mutex> lock(m_);
    made_.wait(lock, [&] { return s.ready == i; });
    return {s.rows.data(), s.rgb.data()};
  }
}

void framemaker::work() {
  for (;;) {
    const int64_t r = claim();
    if (r >= 0) {
      make(r);
      continue;
    }
    std::unique_lock<std::mutex> lock(m_);
    freed_.wait(lock, [&] {
      const int64_t f = next_.load(std::memory_order_relaxed) / size_.height;
      return stopping_.load(std::memory_order_relaxed) || f >= int64_t(windows_.size()) ||
             f < released_.load(std::memory_order_relaxed) + int64_t(ring_.size());
    });
    if (stopping_.load(std::memory_order_relaxed) ||
        next_.load(std::memory_order_relaxed) / size_.height >= int64_t(windows_.size()))
      return;
  }
}

}  // namespace tool
