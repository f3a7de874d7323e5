#include "tools/fractais-tool/movie_frames.h"

#include <signal.h>

#include <algorithm>
#include <new>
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
      shape_(picture(windows.front(), size, aa).shape()),
      ring_(size_t(std::min<size_t>(kSlots, windows.size()))) {
  for (int i = 0; i < int(ring_.size()); ++i) open_slot(i);
  // The threads take no signals: the caller's thread handles them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  // Where the system gives fewer threads than asked, the frames are made by those it gave.
  try {
    for (int t = 1; t < threads; ++t)
      threads_.emplace_back([this] {
        // A thread that finds no memory gives the movie up: the caller is told by get().
        try {
          work();
        } catch (const std::bad_alloc&) {
          giveup();
        }
      });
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
  s.yuv.resize(size_t(size_.width) * size_t(size_.height) * 3 / 2);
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

namespace {

// BT.601 in limited range, in integers: of one pixel, or of the sum of four.
uint8_t luma(int r, int g, int b) { return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
uint8_t blue(int r, int g, int b) {
  return uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
}
uint8_t red(int r, int g, int b) {
  return uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
}

}  // namespace

host::Rgb framemaker::pixel(const uint8_t* row, int x) const {
  if (shape_.palette == nullptr) return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  return (*shape_.palette)[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
}

// The chroma of every 2 × 2 block, from the average of its four pixels.
void framemaker::chroma(slot& s) const {
  const int w = size_.width, h = size_.height;
  uint8_t* u = s.yuv.data() + size_t(w) * size_t(h);
  uint8_t* v = u + size_t(w / 2) * size_t(h / 2);
  const size_t rowbytes = shape_.rowbytes();
  for (int y = 0; y < h / 2; ++y) {
    const uint8_t* top = s.rows.data() + size_t(2 * y) * rowbytes;
    const uint8_t* bottom = top + rowbytes;
    for (int x = 0; x < w / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (const host::Rgb& p : {pixel(top, 2 * x), pixel(top, 2 * x + 1), pixel(bottom, 2 * x),
                                 pixel(bottom, 2 * x + 1)})
        r += p.r, g += p.g, b += p.b;
      const size_t at = size_t(y) * size_t(w / 2) + size_t(x);
      u[at] = blue(r, g, b);
      v[at] = red(r, g, b);
    }
  }
}

framemaker::frame framemaker::framein(slot& s) const {
  const uint8_t* y = s.yuv.data();
  const uint8_t* u = y + size_t(size_.width) * size_t(size_.height);
  return {s.rows.data(), y, u, u + size_t(size_.width / 2) * size_t(size_.height / 2)};
}

// Makes row y and its luma; the thread that makes a frame's last row makes its chroma.
void framemaker::make(int64_t r) {
  const int f = int(r / size_.height), y = int(r % size_.height);
  slot& s = ring_[size_t(f) % ring_.size()];
  uint8_t* row = s.rows.data() + size_t(y) * shape_.rowbytes();
  uint8_t* lumarow = s.yuv.data() + size_t(y) * size_t(size_.width);
  s.made_from->row(y, row);
  for (int x = 0; x < size_.width; ++x) {
    const host::Rgb p = pixel(row, x);
    lumarow[x] = luma(p.r, p.g, p.b);
  }
  if (s.rowsleft.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  chroma(s);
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
      if (failed_) throw std::bad_alloc();
      if (s.ready == i) return framein(s);
    }
    const int64_t r = claim();
    if (r >= 0) {
      make(r);
      continue;
    }
    std::unique_lock<std::mutex> lock(m_);
    made_.wait(lock, [&] { return failed_ || s.ready == i; });
    if (failed_) throw std::bad_alloc();
    return framein(s);
  }
}

void framemaker::giveup() {
  {
    std::lock_guard<std::mutex> lock(m_);
    failed_ = true;
    stopping_.store(true, std::memory_order_relaxed);
  }
  made_.notify_all();
  freed_.notify_all();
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
