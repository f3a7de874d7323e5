// A progress bar on standard error, for work that takes a while: drawn only when
// standard error is a terminal and only once the work has taken half a second, and
// erased at the end. Given the name of what it counts (a long job), it shows from the
// first of them, with their count, the rate and the time left.
#pragma once

#include <chrono>

namespace tool {

class progress {
 public:
  explicit progress(long total, const char* things = nullptr);
  ~progress();
  void done(long count);

 private:
  using clock = std::chrono::steady_clock;
  long total_;
  const char* things_;
  bool terminal_;
  bool shown_ = false;
  clock::time_point start_, last_;
};

}  // namespace tool
