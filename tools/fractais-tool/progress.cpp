/*
 * Redraws a single line in place: done() takes the running count, not an increment, and the
 * destructor erases the line only if one was drawn.
 */
#include "tools/fractais-tool/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace tool {

progress::progress(long total)
    : total_(total), terminal_(isatty(STDERR_FILENO) == 1), start_(clock::now()), last_(start_) {}

progress::~progress() {
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void progress::done(long count) {
  if (!terminal_ || total_ <= 0) return;
  const clock::time_point now = clock::now();
  if (now - start_ < std::chrono::milliseconds(500)) return;
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  shown_ = true;
  constexpr int kWidth = 40;
  // Needs count within 0 to total_, or one of the string lengths goes negative; 30 of 120 gives 10
  // marks.
  const int filled = int(count * kWidth / total_);
  std::fprintf(stderr, "\r[%s%s] %3ld%%", std::string(size_t(filled), '#').c_str(),
               std::string(size_t(kWidth - filled), ' ').c_str(), count * 100 / total_);
  std::fflush(stderr);
}

}  // namespace tool
