// The host in a web browser (built with Emscripten only): the canvas, the mouse events
// of the page, Web Audio, and the data files kept in the browser's store.
//
// The program runs on the page's one thread and polls the mouse without end, so it has
// to hand the thread back to the browser now and then; the build's Asyncify lets a call
// down here unwind the program and pick it up again later. The host does so by the
// clock, never by the number of polls: while the program works, for a moment every
// kYieldEvery (the page stays alive, frames are shown, input comes in); while it is idle
// (nothing drawn since the last look), until the next input event, so that an idle menu
// costs the browser nothing. The JavaScript half is web/web_host_library.js.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/pointer_input.h"
#include "host/square_wave.h"

extern "C" {
// In web/web_host_library.js.
void web_present(const uint8_t* rgba);
// Returns after `timeout_ms` (never when negative) or at the next input event, having
// let the browser run meanwhile.
void web_wait(int timeout_ms);
// Lets the browser run what is queued (events, a frame) and comes back at once.
void web_yield();
// Ends a web_wait once the event being handled is over.
void web_input();
void web_sync_files();
// Hands the page a notice (UTF-8, NUL-terminated).
void web_notice(const char* utf8);
void web_shutdown(int code);
}

namespace host {

namespace {

// service() looks at the clock only on every kPollsPerCheck-th call. A working program
// yields every kYieldEvery; frames are shown at most every kPresentEvery.
constexpr uint32_t kPollsPerCheck = 128;
constexpr double kYieldEveryMs = 16;
constexpr double kPresentEveryMs = 16;

const char kCanvas[] = "#screen";

class WebHost final : public Host {
 public:
  WebHost();

  void attach(FrameSource* source) override { source_ = source; }
  // A page is closed by the browser, which runs nothing of the program's any more: the
  // stored files are those of the last close, and a rendering under way is not kept.
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return true; }
  uint64_t now_us() override { return uint64_t((emscripten_get_now() - start_ms_) * 1000); }
  void sleep_ms(uint32_t ms) override;
  void service() override {
    if (--countdown_ != 0) return;
    countdown_ = kPollsPerCheck;
    check();
  }
  const Pointer& pointer() const override { return input_.pointer(); }
  // A page cannot move the user's pointer: only the program's idea of it moves.
  void warp_pointer(int x, int y) override { input_.warp(x, y, false); }
  void tone_on(uint32_t freq_hz) override {
    tone_hz_ = freq_hz;
    if (wave_) wave_->set_tone(freq_hz);
  }
  void tone_off() override { tone_on(0); }
  void sync_files() override { web_sync_files(); }
  void notice(std::string_view utf8) override { web_notice(std::string(utf8).c_str()); }
  void shutdown(int code) override;

  // From the page.
  void audio_started(int rate_hz) {
    wave_ = std::make_unique<SquareWave>(rate_hz);
    wave_->set_tone(tone_hz_);
  }
  void fill_audio(float* out, int n);

 private:
  void check();
  void present();
  bool frame_pending() const { return source_ && source_->activity() != presented_activity_; }
  void present_if_changed() {
    if (frame_pending()) present();
  }
  void pointer_at(int css_x, int css_y);
  uint64_t clock_us() const { return uint64_t(emscripten_get_now() * 1000); }

  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL on_focus(int type, const EmscriptenFocusEvent* e, void* self);

  FrameSource* source_ = nullptr;
  PointerInput input_;
  std::unique_ptr<SquareWave> wave_;
  uint32_t tone_hz_ = 0;
  std::vector<int16_t> samples_;

  std::vector<uint8_t> indices_ = std::vector<uint8_t>(kScreenPixels);
  std::vector<uint8_t> rgba_ = std::vector<uint8_t>(kScreenPixels * 4);
  double start_ms_ = emscripten_get_now();
  double last_present_ms_ = -1e9;
  double last_yield_ms_ = 0;
  uint64_t presented_activity_ = ~uint64_t(0);
  uint64_t activity_at_check_ = ~uint64_t(0);
  uint32_t countdown_ = kPollsPerCheck;
  bool shut_down_ = false;
};

WebHost* the_web_host = nullptr;

WebHost::WebHost() {
  the_web_host = this;
  emscripten_set_mousedown_callback(kCanvas, this, true, on_mouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, on_mouse);
  // A button let go outside the canvas is still let go.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_focus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_focus);
}

EM_BOOL WebHost::on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* h = static_cast<WebHost*>(self);
  PointerInput& in = h->input_;
  // A press on the canvas means the page has the focus, whatever came before.
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) in.set_focus(true);
  if (type != EMSCRIPTEN_EVENT_MOUSEUP) h->pointer_at(int(e->targetX), int(e->targetY));
  if ((type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) &&
      (e->button == 0 || e->button == 2)) {
    MouseButton b = e->button == 0 ? MouseButton::left : MouseButton::right;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
      in.press(b, h->clock_us());
    else
      in.release(b, h->clock_us());
  }
  web_input();
  // The mouse-down's default would start a selection or a drag.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL WebHost::on_focus(int type, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebHost*>(self)->input_.set_focus(type == EMSCRIPTEN_EVENT_FOCUS);
  web_input();
  return false;
}

// A position on the canvas in CSS pixels becomes the screen pixel under it.
void WebHost::pointer_at(int css_x, int css_y) {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  if (w <= 0 || h <= 0) return;
  int x = int(css_x * kScreenWidth / w), y = int(css_y * kScreenHeight / h);
  input_.motion(x < 0               ? 0
                : x >= kScreenWidth ? kScreenWidth - 1
                                    : x,
                y < 0                ? 0
                : y >= kScreenHeight ? kScreenHeight - 1
                                     : y);
}

void WebHost::check() {
  double now = emscripten_get_now();
  input_.tick(uint64_t(now * 1000));
  if (!source_) return;
  uint64_t activity = source_->activity();
  bool idle = activity == activity_at_check_;
  activity_at_check_ = activity;
  if (now - last_present_ms_ >= kPresentEveryMs) present_if_changed();
  if (idle) {
    // Nothing drawn since the last look: wait for input, or until the pending frame or a
    // held-back release is due.
    int wait_ms = -1;
    auto until = [&](double due_ms) {
      int ms = int(due_ms - now) + 1;
      if (ms < 1) ms = 1;
      if (wait_ms < 0 || ms < wait_ms) wait_ms = ms;
    };
    if (frame_pending()) until(last_present_ms_ + kPresentEveryMs);
    if (input_.next_release_us() != PointerInput::kNone) until(input_.next_release_us() / 1000.0);
    web_wait(wait_ms);
    last_yield_ms_ = emscripten_get_now();
    return;
  }
  if (now - last_yield_ms_ >= kYieldEveryMs) {
    web_yield();
    last_yield_ms_ = emscripten_get_now();
  }
}

void WebHost::sleep_ms(uint32_t ms) {
  present_if_changed();
  emscripten_sleep(ms);
  last_yield_ms_ = emscripten_get_now();
  input_.tick(uint64_t(last_yield_ms_ * 1000));
  present_if_changed();
}

void WebHost::present() {
  presented_activity_ = source_->activity();
  last_present_ms_ = emscripten_get_now();
  source_->compose(indices_.data(), true);
  Rgb pal[16];
  source_->palette(pal);
  uint32_t rgba[16];
  for (int i = 0; i < 16; ++i)
    rgba[i] = 0xFF000000u | uint32_t(pal[i].b) << 16 | uint32_t(pal[i].g) << 8 | pal[i].r;
  auto* out = reinterpret_cast<uint32_t*>(rgba_.data());
  for (int i = 0; i < kScreenPixels; ++i) out[i] = rgba[indices_[i] & 15];
  web_present(rgba_.data());
}

void WebHost::fill_audio(float* out, int n) {
  if (!wave_) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  samples_.resize(size_t(n));
  wave_->fill(samples_.data(), n);
  for (int i = 0; i < n; ++i) out[i] = samples_[size_t(i)] / 32768.0f;
}

void WebHost::shutdown(int code) {
  if (shut_down_) return;
  shut_down_ = true;
  tone_on(0);
  web_shutdown(code);
}

}  // namespace

std::unique_ptr<Host> make_host_from_environment() { return std::make_unique<WebHost>(); }

}  // namespace host

// Called by the page (web/page.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_audio_started(int rate_hz) {
  if (host::the_web_host) host::the_web_host->audio_started(rate_hz);
}

EMSCRIPTEN_KEEPALIVE void web_fill_audio(float* out, int n) {
  if (host::the_web_host) host::the_web_host->fill_audio(out, n);
}
}
