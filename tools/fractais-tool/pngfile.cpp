#include "tools/fractais-tool/pngfile.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/output.h"

namespace tool {

size_t pngshape::rowbytes() const { return palette ? (size_t(width) + 1) / 2 : size_t(width) * 3; }

namespace {

constexpr int kBandRows = 32;
// A worker's stack: rows and zlib need a few KiB.
constexpr size_t kStackBytes = size_t(1) << 20, kGuardBytes = 4096;

void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

struct piece {
  const uint8_t* data;
  size_t size;
};

// A chunk of `type` whose data are the pieces one after the other.
bool chunk(FILE* f, const char* type, std::initializer_list<piece> pieces) {
  size_t length = 0;
  for (const piece& p : pieces) length += p.size;
  uint8_t head[8];
  put32(head, uint32_t(length));
  std::copy(type, type + 4, head + 4);
  uLong crc = crc32(0, head + 4, 4);
  if (std::fwrite(head, 1, 8, f) != 8) return false;
  for (const piece& p : pieces) {
    if (p.size == 0) continue;
    crc = crc32_z(crc, p.data, p.size);
    if (std::fwrite(p.data, 1, p.size, f) != p.size) return false;
  }
  uint8_t tail[4];
  put32(tail, uint32_t(crc));
  return std::fwrite(tail, 1, 4, f) == 4;
}

// One band of rows, compressed: a raw deflate stream that ends on a byte boundary (a
// sync flush; the picture's last band ends the stream), with the Adler-32 of its
// uncompressed bytes for the zlib stream's checksum.
struct band {
  int number = -1;
  bool failed = false;
  std::vector<uint8_t> deflated;
  uLong adler = 1;
  size_t rawsize = 0;
};

class deflater {
 public:
  deflater() {
    // Run-length matches need no window beyond the last byte; the hash table goes unused.
    ok_ = deflateInit2(&z_, 6, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
  }
  ~deflater() {
    if (ok_) deflateEnd(&z_);
  }
  deflater(const deflater&) = delete;
  deflater& operator=(const deflater&) = delete;

  bool compress(const uint8_t* raw, size_t size, bool last, std::vector<uint8_t>& out) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    out.resize(deflateBound(&z_, uLong(size)) + 64);
    z_.next_in = const_cast<Bytef*>(raw);
    z_.avail_in = uInt(size);
    size_t used = 0;
    for (;;) {
      z_.next_out = out.data() + used;
      z_.avail_out = uInt(out.size() - used);
      const int r = deflate(&z_, last ? Z_FINISH : Z_SYNC_FLUSH);
      used = out.size() - z_.avail_out;
      if (r == Z_STREAM_END || (r == Z_OK && !last && z_.avail_out > 0)) break;
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
      out.resize(out.size() * 2);
    }
    out.resize(used);
    return true;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// Stacks for worker threads: one mapping with a guard page below each stack, made before
// any of them runs and kept for the next picture. A mapping made or changed while threads
// run, or given back after they ran, interrupts every processor that ran one of them to
// flush its address cache (in a virtual machine at a high cost); the process's end gives
// it back without that. One picture at a time uses the kept mapping; another made
// meanwhile maps its own.
class stacks {
 public:
  // Room for `wanted` stacks, or fewer where the system has no room for so many.
  explicit stacks(int wanted) {
    if (wanted <= 0) return;
    std::lock_guard<std::mutex> lock(kept_.m);
    if (!kept_.lent && kept_.count >= wanted) {
      kept_.lent = true;
      base_ = kept_.base, count_ = kept_.count, kept_mapping_ = true;
      return;
    }
    map(wanted);
    if (!kept_.lent && count_ > 0) {
      if (kept_.base != nullptr) munmap(kept_.base, size_t(kept_.count) * kStackBytes);
      kept_.base = base_, kept_.count = count_, kept_.lent = true;
      kept_mapping_ = true;
    }
  }
  ~stacks() {
    if (kept_mapping_) {
      std::lock_guard<std::mutex> lock(kept_.m);
      kept_.lent = false;
    } else if (base_ != nullptr) {
      munmap(base_, size_t(count_) * kStackBytes);
    }
  }
  stacks(const stacks&) = delete;
  stacks& operator=(const stacks&) = delete;

  int count() const { return count_; }
  uint8_t* at(int t) const { return base_ + size_t(t) * kStackBytes; }

 private:
  void map(int wanted) {
    for (int n = wanted; n > 0; n /= 2) {
      void* p = mmap(nullptr, size_t(n) * kStackBytes, PROT_READ | PROT_WRITE,
                     // cppcheck-suppress invalidFunctionArg ; an anonymous map takes fd -1
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      if (p == MAP_FAILED) continue;
      base_ = static_cast<uint8_t*>(p), count_ = n;
      // An overflow faults instead of writing on.
      for (int t = 0; t < n; ++t) mprotect(at(t), kGuardBytes, PROT_NONE);
      return;
    }
  }

  struct pool {
    std::mutex m;
    uint8_t* base = nullptr;
    int count = 0;
    bool lent = false;
  };
  static pool kept_;
  uint8_t* base_ = nullptr;
  int count_ = 0;
  bool kept_mapping_ = false;  // the pool's mapping
};

stacks::pool stacks::kept_;

// The bands of a picture, made row by row by the caller's thread and `threads` - 1 workers,
// each taking the next row from a shared counter, at most `slots` bands ahead of the
// writer; the thread that makes a band's last row compresses it. Rows, not bands, are
// shared out, so that the threads finish together: at the end of a picture none waits
// for another's last band. The writer makes rows too while the band it is to write is
// not ready.
class bandmaker {
 public:
  bandmaker(const pngshape& shape, int threads, const std::function<void(int, uint8_t*)>& row)
      : shape_(shape),
        row_(row),
        stride_(shape.rowbytes() + 1),
        bands_((shape.height + kBandRows - 1) / kBandRows),
        slots_(slotcount(shape, threads, bands_)),
        ring_(size_t(slots_)),
        stacks_(std::min(threads, shape.height) - 1) {
    for (int b = 0; b < slots_; ++b) {
      // Not filled: each page is first touched by the thread that makes a row there.
      ring_[size_t(b)].raw.reset(new uint8_t[size_t(kBandRows) * stride_]);
      ring_[size_t(b)].rowsleft = rowsof(b);
    }
    start(std::min(threads, shape.height) - 1);
  }
  ~bandmaker() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stopping_.store(true, std::memory_order_relaxed);
    }
    freed_.notify_all();
    for (pthread_t t : threads_) pthread_join(t, nullptr);
  }
  bandmaker(const bandmaker&) = delete;
  bandmaker& operator=(const bandmaker&) = delete;

  int bands() const { return bands_; }

  // Band b, asked for in order from 0; valid until the next call.
  const band& get(int b) {
    const slot& s = ring_[size_t(b % slots_)];
    if (b > released_.load(std::memory_order_relaxed)) {
      // Band b - 1 is written: its slot takes band b - 1 + slots.
      slot& last = ring_[size_t((b - 1) % slots_)];
      last.rowsleft.store(rowsof(b - 1 + slots_), std::memory_order_relaxed);
      {
        std::lock_guard<std::mutex> lock(m_);
        released_.store(b, std::memory_order_release);
      }
      freed_.notify_all();
    }
    static const band givenup = [] {
      band g;
      g.failed = true;
      return g;
    }();
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        if (failed_) return givenup;
        if (s.made.number == b) return s.made;
      }
      const int y = claim();
      if (y >= 0) {
        make(y, own_);
        continue;
      }
      std::unique_lock<std::mutex> lock(m_);
      made_.wait(lock, [&] { return failed_ || s.made.number == b; });
      return failed_ ? givenup : s.made;
    }
  }

 private:
  struct slot {
    std::unique_ptr<uint8_t[]> raw;  // the band's rows, each after its filter byte
    std::atomic<int> rowsleft{0};    // rows of the band not yet made
    band made;
  };

  // The threads make rows in order, so few bands are in the making or waiting for the
  // writer at once: the band written, the one or two the threads' rows are in, and those
  // being compressed, at most one a thread (a band of RGB takes milliseconds). Every
  // slot's memory is touched once (a page fault a page), so there are no more than
  // twice that, within 256 MiB.
  static int slotcount(const pngshape& shape, int threads, int bands) {
    const int64_t bandbytes = int64_t(kBandRows) * int64_t(shape.rowbytes() + 1);
    const int64_t bymemory = std::max<int64_t>((int64_t(256) << 20) / bandbytes, 4);
    const int64_t ahead = 2 * int64_t(threads) + 2;
    return int(std::max<int64_t>(std::min<int64_t>({int64_t(bands), ahead, bymemory}), 1));
  }

  // Starts `workers` threads on stacks_. Where the system gives fewer threads than asked
  // (a process limit, no room for their stacks), the picture is made by those it gave,
  // or by the writer alone.
  void start(int workers) {
    workers = std::min(workers, stacks_.count());
    if (workers <= 0) return;
    // The workers take no signals: the thread that writes the output handles them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    threads_.reserve(size_t(workers));
    for (int t = 0; t < workers; ++t) {
      pthread_attr_t attr;
      pthread_t thread;
      const bool made = pthread_attr_init(&attr) == 0 &&
                        pthread_attr_setstack(&attr, stacks_.at(t), kStackBytes) == 0 &&
                        pthread_create(&thread, &attr, &bandmaker::worker, this) == 0;
      pthread_attr_destroy(&attr);
      if (!made) break;
      threads_.push_back(thread);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // A worker that cannot get memory (a row's buffers, zlib's) gives the picture up: the
  // writer is told by a failed band, and the other threads stop.
  static void* worker(void* self) {
    auto* maker = static_cast<bandmaker*>(self);
    try {
      maker->work();
    } catch (const std::bad_alloc&) {
      maker->giveup();
    }
    return nullptr;
  }

  void giveup() {
    {
      std::lock_guard<std::mutex> lock(m_);
      failed_ = true;
      stopping_.store(true, std::memory_order_relaxed);
    }
    made_.notify_all();
    freed_.notify_all();
  }

  int rowsof(int b) const {
    return std::max(0, std::min(kBandRows, shape_.height - b * kBandRows));
  }

  // Whether row y may be made now: its band has a slot.
  bool open(int y) const {
    return y < shape_.height && y / kBandRows < released_.load(std::memory_order_acquire) + slots_;
  }

  // The next row to make; -1 when there is none now, or the picture is given up.
  int claim() {
    int y = next_.load(std::memory_order_relaxed);
    for (;;) {
      if (!open(y) || stopping_.load(std::memory_order_relaxed)) return -1;
      if (next_.compare_exchange_weak(y, y + 1, std::memory_order_relaxed)) return y;
    }
  }

  // Makes row y; the thread that makes the last row of its band compresses the band.
  void make(int y, deflater& d) {
    const int b = y / kBandRows;
    slot& s = ring_[size_t(b % slots_)];
    uint8_t* line = s.raw.get() + size_t(y - b * kBandRows) * stride_;
    line[0] = 0;  // filter: none
    row_(y, line + 1);
    if (s.rowsleft.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    band made;
    made.deflated = std::move(s.made.deflated);  // the slot's buffer, for its capacity
    const size_t size = size_t(rowsof(b)) * stride_;
    made.failed = !d.compress(s.raw.get(), size, b == bands_ - 1, made.deflated);
    made.adler = adler32_z(1, s.raw.get(), size);
    made.rawsize = size;
    made.number = b;
    {
      std::lock_guard<std::mutex> lock(m_);
      s.made = std::move(made);
    }
    made_.notify_one();
  }

  void work() {
    deflater d;
    for (;;) {
      const int y = claim();
      if (y >= 0) {
        make(y, d);
        continue;
      }
      // Every row is taken, or every slot holds a band the writer has not written yet.
      std::unique_lock<std::mutex> lock(m_);
      freed_.wait(lock, [&] {
        const int next = next_.load(std::memory_order_relaxed);
        return stopping_.load(std::memory_order_relaxed) || next >= shape_.height || open(next);
      });
      if (stopping_.load(std::memory_order_relaxed) || next_.load() >= shape_.height) return;
    }
  }

  const pngshape shape_;
  const std::function<void(int, uint8_t*)>& row_;
  const size_t stride_;
  const int bands_, slots_;
  std::vector<slot> ring_;
  deflater own_;                  // the writer's
  std::atomic<int> next_{0};      // the next row to make
  std::atomic<int> released_{0};  // bands the writer is done with (changed under m_)
  std::atomic<bool> stopping_{false};
  bool failed_ = false;  // a worker gave the picture up (under m_)
  std::mutex m_;
  std::condition_variable made_, freed_;
  stacks stacks_;
  std::vector<pthread_t> threads_;
};

}  // namespace

bool encode_png(FILE* f, const pngshape& shape, int threads,
                const std::function<void(int y, uint8_t* bytes)>& row,
                const std::function<void(int rows)>& written) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t ihdr[13];
  put32(ihdr, uint32_t(shape.width));
  put32(ihdr + 4, uint32_t(shape.height));
  ihdr[8] = shape.palette ? 4 : 8;     // bits a sample
  ihdr[9] = shape.palette ? 3 : 2;     // colour type: palette, RGB
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering (here: none), no interlace
  if (std::fwrite(signature, 1, 8, f) != 8 || !chunk(f, "IHDR", {{ihdr, 13}})) return false;
  if (shape.palette) {
    uint8_t plte[48];
    for (size_t i = 0; i < 16; ++i) {
      const host::Rgb& c = (*shape.palette)[i];
      plte[3 * i] = c.r, plte[3 * i + 1] = c.g, plte[3 * i + 2] = c.b;
    }
    if (!chunk(f, "PLTE", {{plte, 48}})) return false;
  }
  bandmaker bands(shape, threads, row);
  static const uint8_t zlibheader[2] = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  uLong adler = 1;
  for (int b = 0; b < bands.bands(); ++b) {
    const band& got = bands.get(b);
    if (got.failed) {
      errno = ENOMEM;
      return false;
    }
    adler = adler32_combine(adler, got.adler, z_off_t(got.rawsize));
    const bool first = b == 0, last = b == bands.bands() - 1;
    uint8_t check[4];
    put32(check, uint32_t(adler));
    if (!chunk(f, "IDAT",
               {{zlibheader, first ? 2u : 0u},
                {got.deflated.data(), got.deflated.size()},
                {check, last ? 4u : 0u}}))
      return false;
    if (written) written(std::min(shape.height, (b + 1) * kBandRows));
  }
  return chunk(f, "IEND", {});
}

void writepng(const std::string& path, const pngshape& shape, int threads,
              const std::function<void(int y, uint8_t* bytes)>& row,
              const std::function<void(int rows)>& written) {
  output_file out(path);
  errno = 0;
  if (!encode_png(out.stream(), shape, threads, row, written)) {
    if (errno == ENOMEM) throw failure(host::tr("not enough memory"));
    out.write_failed();
  }
  out.commit();
}

void writeindexedpng(const std::string& path, const std::vector<uint8_t>& indices, int width,
                     int height, int scale) {
  const pngshape shape{width * scale, height * scale, &screencolours()};
  writepng(path, shape, 1, [&](int y, uint8_t* bytes) {
    const uint8_t* src = indices.data() + size_t(y / scale) * size_t(width);
    std::fill(bytes, bytes + shape.rowbytes(), 0);
    for (int x = 0; x < shape.width; ++x)
      bytes[x / 2] |= uint8_t((src[x / scale] & 15) << (x % 2 ? 0 : 4));
  });
}

}  // namespace tool
