/*
 * Redraws one line of standard error in place as done() reports counts, with clock checks that
 * drop calls coming too early or too close together; the destructor wipes the line if one was
 * drawn.
 */
#include "tools/fractais-tool/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/messages.h"

namespace tool {

progress::progress(long total, const char* things)
    : total_(total),
      things_(things),
      terminal_(isatty(STDERR_FILENO) == 1),
      start_(clock::now()),
      last_(start_) {}

progress::~progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void progress::done(long count) {
  if (!terminal_ || total_ <= 0) return;
  const clock::time_point now = clock::now();
  // A count of things is a long job: it shows from the first.
  if (things_ == nullptr && now - start_ < std::chrono::milliseconds(500)) return;
  // The first drawing needs no gap; shown_ is still false then.
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  shown_ = true;
  constexpr int kWidth = 40;
  // Needs count within 0..total_, so that neither string length goes negative: 50 of 200 fills 10
  // cells, pads 30 and prints 25%.
  const int filled = int(count * kWidth / total_);
  std::fprintf(stderr, "\r[%s%s] %3ld%%", std::string(size_t(filled), '#').c_str(),
               std::string(size_t(kWidth - filled), ' ').c_str(), count * 100 / total_);
  if (things_ != nullptr && count > 0) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = double(count) / seconds;
    std::fprintf(stderr, "%s",
                 host::trf("  %ld/%ld %s, %.1f a second, %.0f s left", count, total_, things_, rate,
                           double(total_ - count) / rate)
                     .c_str());
  }
  // Clears what a longer earlier line left on the right.
  std::fprintf(stderr, "\033[K");
  std::fflush(stderr);
}

}  // namespace tool
