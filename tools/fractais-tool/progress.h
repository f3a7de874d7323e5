// A progress bar on standard error, for work that takes a while: drawn only when
// standard error is a terminal and only once the work has taken half a second, and
// erased at the end.
#pragma once

#include <chrono>

namespace tool {

class progress {
 public:
  explicit progress(long total);
  ~progress();
  void done(long count);

 private:
  using clock = std::chrono::steady_clock;
  long total_;
  bool terminal_;
  bool shown_ = false;
  clock::time_point start_, last_;
};

}  // namespace tool
