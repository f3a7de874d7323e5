// The frames of a movie, made ahead of the one who takes them by every thread: the rows
// of a frame are shared out as `image` shares them, and the threads go on to the next
// frames while the caller encodes the one before, at most a few frames at once. Each
// frame comes as its PNG's rows and as the video's YUV 4:2:0 planes (BT.601, limited
// range: 16 to 235), converted by the threads too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/picture.h"

namespace tool {

class framemaker {
 public:
  // The pictures of `windows` at `size` (even width and height) and `aa`, on `threads`
  // threads, the caller's among them.
  framemaker(const std::vector<window>& windows, imagesize size, int aa, int threads);
  ~framemaker();
  framemaker(const framemaker&) = delete;
  framemaker& operator=(const framemaker&) = delete;

  // The PNG a frame makes (as `image` makes it).
  pngshape shape() const { return shape_; }

  struct frame {
    const uint8_t* rows;  // shape()'s rows, one after the other
    // Luma, width × height; the two chroma planes, (width / 2) × (height / 2) each.
    const uint8_t *y, *u, *v;
  };
  // Frame i, asked for in order from 0; valid until the next call. Throws bad_alloc when
  // a thread found no memory for its rows.
  frame get(int i);

 private:
  struct slot {
    std::optional<picture> made_from;
    std::vector<uint8_t> rows, yuv;
    std::atomic<int> rowsleft{0};
    int ready = -1;  // the frame it holds, once all of it is made (under m_)
  };

  void open_slot(int i);
  int64_t claim();
  void make(int64_t row);
  host::Rgb pixel(const uint8_t* row, int x) const;
  void chroma(slot& s) const;
  frame framein(slot& s) const;
  void work();
  void giveup();

  const std::vector<window>& windows_;
  const imagesize size_;
  const int aa_;
  pngshape shape_;
  std::vector<slot> ring_;
  std::atomic<int64_t> next_{0};  // the next row to make, counted from frame 0's first
  std::atomic<int> released_{0};  // frames the caller is done with (changed under m_)
  std::atomic<bool> stopping_{false};
  bool failed_ = false;  // a thread found no memory for its rows (under m_)
  std::mutex m_;
  std::condition_variable made_, freed_;
  std::vector<std::thread> threads_;
};

}  // namespace tool
