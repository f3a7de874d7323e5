/*
 * Runs the program against a script on a virtual clock that polls and delays push forward. Both
 * paths hand due events to apply(), which changes the pointer, saves pictures or closes the run,
 * and both watch the deadline after the script. next_due_us_ caches the next stop, so it is
 * refreshed whenever next_event_ advances. Failures and timeouts leave through end_run() or
 * log_failed(), which end the process.
 */
#include "host/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/exit_codes.h"
#include "host/screen_files.h"

namespace host {

namespace {

// The largest value, so a deadline set to it is not reached by the clock.
constexpr uint64_t kNever = ~uint64_t(0);
constexpr uint64_t kServiceUs = 10;

std::string cannot_write_log(const std::string& path, const std::string& why) {
  return "cannot write log " + path + ": " + why;
}

}  // namespace

// script_ is declared before deadline_us_, so it is already filled when end_us is read: an end_us
// of 2,000,000 gives a deadline of 62,000,000.
HeadlessHost::HeadlessHost(Script script, HeadlessOptions options)
    : script_(std::move(script)),
      options_(options),
      deadline_us_(options.timeouts ? script_.end_us + kGraceUs : kNever),
      real_start_(std::chrono::steady_clock::now()) {
  refresh_next_due();
}

std::unique_ptr<HeadlessHost> HeadlessHost::open(Script script, HeadlessOptions options,
                                                 std::string* error) {
  std::unique_ptr<HeadlessHost> h(new HeadlessHost(std::move(script), options));
  // Taken from the host's own script, since the parameter has been moved from.
  const std::string& path = h->script_.log_file;
  std::string why;
  if (!path.empty() && !(h->log_ = open_output_file(path, true, &why))) {
    *error = cannot_write_log(path, why);
    return nullptr;
  }
  return h;
}

HeadlessHost::~HeadlessHost() {
  if (log_) std::fclose(log_);
}

void HeadlessHost::service() {
  now_us_ += kServiceUs;
  // A poll that reaches something due skips the idle count, which run_due() restarts anyway.
  if (now_us_ >= next_due_us_) {
    run_due();
    return;
  }
  if (++polls_since_real_check_ >= kPollsPerRealCheck) check_real_time();
  uint64_t activity = source_ ? source_->activity() : 0;
  if (activity != last_activity_) {
    last_activity_ = activity;
    idle_polls_ = 0;
    return;
  }
  // Idle: nothing the program does changes until the next event, so skip to it.
  if (++idle_polls_ >= kIdlePollsBeforeJump && next_due_us_ != kNever) {
    // This only moves forward: a next_due_us_ at or before now_us_ was handled above.
    now_us_ = next_due_us_;
    run_due();
  }
}

// Steps the clock from event to event, so each one sees its own time: a 20 ms delay from 5,000
// ends at 25,000, and an event at 12,000 is applied at 12,000.
void HeadlessHost::sleep_ms(uint32_t ms) {
  uint64_t end = now_us_ + uint64_t(ms) * 1000;
  const std::vector<ScriptEvent>& events = script_.events;
  while (next_event_ < events.size() && events[next_event_].at_us <= end) {
    // An event already overdue is applied now; the clock does not go back for it.
    if (events[next_event_].at_us > now_us_) now_us_ = events[next_event_].at_us;
    apply(events[next_event_++]);
  }
  if (deadline_us_ <= end) {
    // Stops at the deadline instead of the end of the delay, so the exit line in the log carries
    // that time.
    now_us_ = std::max(now_us_, deadline_us_);
    run_due();
  }
  now_us_ = end;
  check_real_time();
  refresh_next_due();
}

// Relies on events being sorted by at_us, as the loop stops at the first later one. Events go
// before the deadline test, so one due at the same moment still takes effect.
void HeadlessHost::run_due() {
  idle_polls_ = 0;
  const std::vector<ScriptEvent>& events = script_.events;
  while (next_event_ < events.size() && events[next_event_].at_us <= now_us_)
    apply(events[next_event_++]);
  if (now_us_ >= deadline_us_)
    end_run(kExitTimeout, "the script ended " + std::to_string(kGraceUs / 1'000'000) +
                              " virtual seconds ago and the program is still running");
  refresh_next_due();
}

void HeadlessHost::refresh_next_due() {
  next_due_us_ =
      next_event_ < script_.events.size() ? script_.events[next_event_].at_us : deadline_us_;
}

void HeadlessHost::check_real_time() {
  polls_since_real_check_ = 0;
  if (options_.timeouts && std::chrono::steady_clock::now() - real_start_ > options_.real_limit)
    end_run(kExitTimeout,
            "the run took more than " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::seconds>(options_.real_limit).count()) +
                " real seconds");
}

void HeadlessHost::apply(const ScriptEvent& e) {
  idle_polls_ = 0;
  switch (e.action) {
    case ScriptAction::move:
      // A move to the present position is not counted, as no motion happened.
      if (pointer_.x != e.x || pointer_.y != e.y) ++pointer_.moves;
      pointer_.x = e.x;
      pointer_.y = e.y;
      break;
    case ScriptAction::down: {
      uint16_t bit = uint16_t(1u << e.button);
      if (pointer_.buttons & bit) break;  // already held: no new press
      pointer_.buttons |= bit;
      ++pointer_.presses[e.button];
      pointer_.press_x[e.button] = pointer_.x;
      pointer_.press_y[e.button] = pointer_.y;
      break;
    }
    case ScriptAction::up:
      pointer_.buttons &= uint16_t(~(1u << e.button));
      break;
    case ScriptAction::close:
      // Does not return, so control cannot run on into the picture cases.
      close_window();
    case ScriptAction::shot:
    case ScriptAction::dump: {
      if (!source_) break;
      std::string error;
      bool ok = e.action == ScriptAction::shot ? save_shot(*source_, e.file, &error)
                                               : save_dump(*source_, e.file, &error);
      if (!ok) end_run(kExitCannotWrite, "script line " + std::to_string(e.line) + ": " + error);
      break;
    }
  }
}

void HeadlessHost::warp_pointer(int x, int y) {
  pointer_.x = x;
  pointer_.y = y;
}

void HeadlessHost::tone_on(uint32_t freq_hz) { log_line("sound " + std::to_string(freq_hz)); }

void HeadlessHost::tone_off() { log_line("nosound"); }

void HeadlessHost::notice(std::string_view utf8) { log_line("notice " + std::string(utf8)); }

// As the window's close button: the program's handler ends the run from here.
void HeadlessHost::close_window() {
  // The handler normally ends the process itself; the lines below serve a host with no handler.
  if (close_handler_) close_handler_();
  shutdown(0);
  std::exit(0);
}

void HeadlessHost::shutdown(int code) {
  if (shut_down_) return;
  // Set before the log is written, so a repeated call returns at once.
  shut_down_ = true;
  log_line("exit " + std::to_string(code));
  if (log_ && std::fclose(log_) != 0) {
    // A stream is gone after fclose even when it reports failure, so log_failed() must not close
    // it again.
    log_ = nullptr;
    log_failed();
  }
  log_ = nullptr;
}

// Each line is flushed, so that a run that is killed leaves its log up to that point.
void HeadlessHost::log_line(const std::string& what) {
  if (!log_) return;
  // Milliseconds with three decimals: 12,345 µs is written as 12.345.
  if (std::fprintf(log_, "%llu.%03llu %s\n", static_cast<unsigned long long>(now_us_ / 1000),
                   static_cast<unsigned long long>(now_us_ % 1000), what.c_str()) < 0 ||
      std::fflush(log_) != 0)
    log_failed();
}

// The log is what a test reads to know what happened: a run whose log is incomplete
// must not end as if it were whole.
void HeadlessHost::log_failed() {
  // errno is read first, because the fclose below may overwrite it.
  std::string message = cannot_write_log(script_.log_file, std::strerror(errno));
  if (log_) std::fclose(log_);
  log_ = nullptr;
  shut_down_ = true;
  std::fprintf(stderr, "fractais: %s (exit %d)\n", message.c_str(), kExitCannotWrite);
  std::exit(kExitCannotWrite);
}

void HeadlessHost::end_run(int code, const std::string& message) {
  std::fprintf(stderr, "fractais: %s (exit %d)\n", message.c_str(), code);
  // May itself exit with kExitCannotWrite when the log fails, so the message is printed before it.
  shutdown(code);
  std::exit(code);
}

}  // namespace host
