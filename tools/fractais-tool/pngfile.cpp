#include "tools/fractais-tool/pngfile.h"

#include <signal.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/output.h"

namespace tool {

size_t pngshape::rowbytes() const { return palette ? (size_t(width) + 1) / 2 : size_t(width) * 3; }

namespace {

constexpr int kBandRows = 32;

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

  bool compress(const std::vector<uint8_t>& raw, bool last, std::vector<uint8_t>& out) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    out.resize(deflateBound(&z_, uLong(raw.size())) + 64);
    z_.next_in = const_cast<Bytef*>(raw.data());
    z_.avail_in = uInt(raw.size());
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

// The bands of a picture made by worker threads, each taking the next band from a shared
// counter, at most `slots` bands ahead of the writer; with no workers, by the writer
// itself as it asks.
class bandmaker {
 public:
  bandmaker(const pngshape& shape, int threads, const std::function<void(int, uint8_t*)>& row)
      : shape_(shape),
        row_(row),
        bands_((shape.height + kBandRows - 1) / kBandRows),
        slots_(slotcount(shape, threads, bands_)),
        ring_(size_t(slots_)) {
    const int workers = std::min(threads, bands_);
    if (workers > 1) {
      // The workers take no signals: the thread that writes the output handles them.
      sigset_t all, before;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &before);
      // Where the system gives fewer threads than asked (a process limit, no memory for
      // their stacks), the picture is made by those it gave, or by the writer alone.
      threads_.reserve(size_t(workers));
      for (int t = 0; t < workers; ++t) {
        try {
          threads_.emplace_back([this] { work(); });
        } catch (const std::exception&) {  // no thread (system_error) or no memory for it
          break;
        }
      }
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (threads_.empty()) own_ = std::make_unique<deflater>();
  }
  ~bandmaker() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stopping_ = true;
    }
    freed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  bandmaker(const bandmaker&) = delete;
  bandmaker& operator=(const bandmaker&) = delete;

  int bands() const { return bands_; }

  // Band b, asked for in order from 0; valid until the next call.
  const band& get(int b) {
    band& slot = ring_[size_t(b % slots_)];
    if (own_) {
      make(b, *own_, ownraw_, slot);
      return slot;
    }
    std::unique_lock<std::mutex> lock(m_);
    if (b > released_) {  // band b - 1 is written: its slot may take band b - 1 + slots
      released_ = b;
      freed_.notify_all();
    }
    made_.wait(lock, [&] { return slot.number == b; });
    return slot;
  }

 private:
  // Enough bands ahead for every worker to keep busy while the writer waits for the
  // slowest, within 256 MiB of uncompressed bands.
  static int slotcount(const pngshape& shape, int threads, int bands) {
    const int64_t bandbytes = int64_t(kBandRows) * int64_t(shape.rowbytes() + 1);
    const int64_t bymemory = std::max<int64_t>((int64_t(256) << 20) / bandbytes, 4);
    return int(
        std::max<int64_t>(std::min<int64_t>({int64_t(bands), 4 * int64_t(threads), bymemory}), 1));
  }

  void make(int b, deflater& d, std::vector<uint8_t>& raw, band& out) const {
    const int first = b * kBandRows, rows = std::min(kBandRows, shape_.height - first);
    const size_t stride = shape_.rowbytes() + 1;
    raw.resize(size_t(rows) * stride);
    for (int r = 0; r < rows; ++r) {
      raw[size_t(r) * stride] = 0;  // filter: none
      row_(first + r, raw.data() + size_t(r) * stride + 1);
    }
    out.failed = !d.compress(raw, b == bands_ - 1, out.deflated);
    out.adler = adler32_z(1, raw.data(), raw.size());
    out.rawsize = raw.size();
    out.number = b;
  }

  void work() {
    deflater d;
    std::vector<uint8_t> raw;
    for (;;) {
      const int b = next_.fetch_add(1);
      if (b >= bands_) return;
      band& slot = ring_[size_t(b % slots_)];
      {
        std::unique_lock<std::mutex> lock(m_);
        freed_.wait(lock, [&] { return stopping_ || b < released_ + slots_; });
        if (stopping_) return;
      }
      band made;
      made.deflated = std::move(slot.deflated);  // the slot's buffer, for its capacity
      make(b, d, raw, made);
      {
        std::lock_guard<std::mutex> lock(m_);
        slot = std::move(made);
      }
      made_.notify_one();
    }
  }

  const pngshape shape_;
  const std::function<void(int, uint8_t*)>& row_;
  const int bands_, slots_;
  std::vector<band> ring_;
  std::unique_ptr<deflater> own_;  // the writer's own, without workers
  std::vector<uint8_t> ownraw_;
  std::atomic<int> next_{0};
  int released_ = 0;  // bands the writer is done with
  bool stopping_ = false;
  std::mutex m_;
  std::condition_variable made_, freed_;
  std::vector<std::thread> threads_;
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
  if (!encode_png(out.stream(), shape, threads, row, written)) out.write_failed();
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
