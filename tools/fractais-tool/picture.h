// Pictures of any size under the renderers' arithmetic and colour bands: the span
// covers the width in `width` steps of span / width, the rows go on downwards from the
// top edge at the same step. Each pixel is the RGB average of aa × aa samples of the
// picture aa times as wide. Rows are made on several threads and handed out in order.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/host.h"
#include "tools/fractais-tool/commands.h"

namespace tool {

class picture {
 public:
  picture(const view& v, imagesize size, int aa);
  imagesize size() const { return size_; }
  // Row y as 3 × width bytes of RGB; `counts` is the caller's scratch.
  void row(int y, uint8_t* rgb, std::vector<int16_t>& counts, std::vector<uint32_t>& sums) const;

 private:
  view v_;
  imagesize size_;
  int aa_;
  std::vector<float> across_;  // real part (Mandelbrot) or start value (Julia) of each column
  long double down_;           // the step between sample rows
  float top_, cr_, ci_;
  std::array<host::Rgb, 128> bandrgb_;  // colour of each count 0..127
};

// The rows of a picture made by `threads` threads (or as many as the system gives; none:
// by the reader), which take the next row from a shared counter and keep at most a few
// rows ahead of the reader.
class rowmaker {
 public:
  rowmaker(const picture& p, int threads);
  ~rowmaker();
  rowmaker(const rowmaker&) = delete;
  rowmaker& operator=(const rowmaker&) = delete;
  // Row y, rows asked for in order from 0; valid until the next call.
  const uint8_t* get(int y);

 private:
  void work();

  const picture& p_;
  const int height_, rowbytes_, slots_;
  std::vector<uint8_t> ring_;
  std::vector<int> ready_;  // the row each slot holds, -1 for none yet
  std::atomic<int> next_{0};
  int released_ = 0;  // rows the reader is done with
  bool stopping_ = false;
  std::mutex m_;
  std::condition_variable made_;                // the reader waits here for its row
  std::vector<std::condition_variable> freed_;  // a worker waits on its row's slot
  std::vector<std::thread> threads_;
  std::vector<int16_t> counts_;  // the reader's scratch, when it makes the rows itself
  std::vector<uint32_t> sums_;
};

}  // namespace tool
