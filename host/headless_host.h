// The host without a window: a mouse script drives the pointer on a virtual clock.
//
// The clock moves only by 10 µs on every service() call (one call into the mouse driver)
// and by the milliseconds of every sleep_ms (the DOS delay); this makes every run
// deterministic. Script events take effect at their virtual times, also in the middle of
// a wait. A program that sits idle lets the clock jump ahead to the next event.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/script.h"

namespace host {

struct HeadlessOptions {
  // End the run (exit code 124) 60 virtual seconds after the script is used up, or
  // after 120 real seconds (checked every kPollsPerRealCheck polls, at every delay and
  // at every file access). Tools and unit tests with an empty script switch it off.
  bool timeouts = true;
  std::chrono::steady_clock::duration real_limit = std::chrono::seconds(120);
};

class HeadlessHost final : public Host {
 public:
  // Virtual time after the last command that the program has to end in.
  static constexpr uint64_t kGraceUs = 60'000'000;
  // service() calls with nothing drawn and nothing due before the clock jumps ahead:
  // more than any poll loop makes between two drawings, so the program has seen the
  // current input on a whole pass of its loop.
  static constexpr uint32_t kIdlePollsBeforeJump = 256;
  // Real time is read only every so many polls: reading it costs more than a poll.
  static constexpr uint32_t kPollsPerRealCheck = 1u << 14;

  // Opens the log the script names. When it cannot be opened, gives back nullptr and
  // says why in `error`.
  static std::unique_ptr<HeadlessHost> open(Script script, HeadlessOptions options,
                                            std::string* error);
  ~HeadlessHost() override;

  void attach(FrameSource* source) override { source_ = source; }
  void set_close_handler(void (*handler)()) override { close_handler_ = handler; }
  bool mouse_installed() const override { return !script_.nomouse; }
  uint64_t now_us() override { return now_us_; }
  void sleep_ms(uint32_t ms) override;
  void service() override;
  const Pointer& pointer() const override { return pointer_; }
  void warp_pointer(int x, int y) override;
  void tone_on(uint32_t freq_hz) override;
  void tone_off() override;
  void shutdown(int code) override;
  void file_access() override { check_real_time(); }
  void notice(std::string_view utf8) override;

 private:
  HeadlessHost(Script script, HeadlessOptions options);
  void run_due();
  void apply(const ScriptEvent& e);
  void refresh_next_due();
  void check_real_time();
  [[noreturn]] void end_run(int code, const std::string& message);
  void log_line(const std::string& what);
  [[noreturn]] void log_failed();
  [[noreturn]] void close_window();

  Script script_;
  HeadlessOptions options_;
  FrameSource* source_ = nullptr;
  void (*close_handler_)() = nullptr;
  Pointer pointer_;
  FILE* log_ = nullptr;
  bool shut_down_ = false;

  uint64_t now_us_ = 0;
  uint64_t deadline_us_;      // end of the grace time, or never
  uint64_t next_due_us_ = 0;  // the next event or the deadline
  size_t next_event_ = 0;
  uint64_t last_activity_ = ~uint64_t(0);
  uint32_t idle_polls_ = 0;
  uint32_t polls_since_real_check_ = 0;
  std::chrono::steady_clock::time_point real_start_;
};

}  // namespace host
