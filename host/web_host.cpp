// The host in a web browser (built with Emscripten only): the canvas, the mouse and touch
// events of the page, Web Audio, and the data files kept in the browser's store.
//
// The program runs on the page's one thread and polls the mouse without end, so it has
// to hand the thread back to the browser now and then; the build's Asyncify lets a call
// down here unwind the program and pick it up again later. The host does so by the
// clock, never by the number of polls (host/paced_host.h): while the program works, for a
// moment every 16 ms (the page stays alive, frames are shown, input comes in); while it
// is idle (nothing drawn since the last look), until the next input event, so that an
// idle menu costs the browser nothing. The JavaScript half is web/web_host_library.js.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/paced_host.h"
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
// The right button is armed (or no longer): the page shows it on its button.
void web_right_armed(int armed);
}

namespace host {

namespace {

// A working program yields every 16 ms; frames are shown at most every 16 ms; an idle
// program waits until input.
constexpr Pacing kPacing{16000, 16000, -1};

const char kCanvas[] = "#screen";

class WebHost final : public PacedHost {
 public:
  WebHost();

  // A page is closed by the browser, which runs nothing of the program's any more: the
  // stored files are those of the last close, and a rendering under way is not kept.
  void set_close_handler(void (*)()) override {}
  bool mouse_installed() const override { return true; }
  uint64_t now_us() override { return clock_us(); }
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
  // The screen as RGBA, with the cursor or without it (the page's picture of it).
  const uint8_t* screen_rgba(bool with_cursor);
  void arm_right(bool armed) {
    input_.arm_right(armed);
    show_armed();
  }
  void touch_gesture() { input_.touch_gesture(clock_us()); }

 private:
  void take_input() override { web_yield(); }
  void wait_for_input(int timeout_ms) override { web_wait(timeout_ms); }
  void wait(uint32_t ms) override { emscripten_sleep(ms); }
  void show(const uint8_t* indices, const Rgb palette[16]) override;
  void pointer_at(int css_x, int css_y);
  bool screen_at(double css_x, double css_y, int* x, int* y) const;
  void show_armed();
  uint64_t clock_us() const { return uint64_t((emscripten_get_now() - start_ms_) * 1000); }

  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL on_focus(int type, const EmscriptenFocusEvent* e, void* self);

  std::unique_ptr<SquareWave> wave_;
  uint32_t tone_hz_ = 0;
  std::vector<int16_t> samples_;

  std::vector<uint8_t> rgba_ = std::vector<uint8_t>(kScreenPixels * 4);
  std::vector<uint8_t> still_ = std::vector<uint8_t>(kScreenPixels);  // for screen_rgba
  double start_ms_ = emscripten_get_now();
  bool shut_down_ = false;
  bool shown_armed_ = false;
};

WebHost* the_web_host = nullptr;

WebHost::WebHost() : PacedHost(kPacing) {
  the_web_host = this;
  emscripten_set_mousedown_callback(kCanvas, this, true, on_mouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, on_mouse);
  // A button let go outside the canvas is still let go.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse);
  // A touch that starts on the canvas keeps coming there, wherever the finger goes.
  emscripten_set_touchstart_callback(kCanvas, this, true, on_touch);
  emscripten_set_touchmove_callback(kCanvas, this, true, on_touch);
  emscripten_set_touchend_callback(kCanvas, this, true, on_touch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, on_touch);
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
  h->show_armed();
  web_input();
  // The mouse-down's default would start a selection or a drag.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL WebHost::on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* h = static_cast<WebHost*>(self);
  PointerInput& in = h->input_;
  const uint64_t now = h->clock_us();
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) in.set_focus(true);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const int id = int(t.identifier);
    int x = 0, y = 0;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
      in.touch_end(id, now);
    else if (!h->screen_at(double(t.targetX), double(t.targetY), &x, &y))
      continue;
    else if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      in.touch_start(id, x, y, now);
    else
      in.touch_move(id, x, y, now);
  }
  h->show_armed();
  web_input();
  // Taken: no scrolling, no zoom, and no mouse events made up from the touch.
  return true;
}

void WebHost::show_armed() {
  if (input_.right_armed() == shown_armed_) return;
  shown_armed_ = input_.right_armed();
  web_right_armed(shown_armed_);
}

EM_BOOL WebHost::on_focus(int type, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebHost*>(self)->input_.set_focus(type == EMSCRIPTEN_EVENT_FOCUS);
  web_input();
  return false;
}

// A position on the canvas in CSS pixels becomes the screen pixel under it (the nearest
// one when outside).
bool WebHost::screen_at(double css_x, double css_y, int* x, int* y) const {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  if (w <= 0 || h <= 0) return false;
  const int sx = int(css_x * kScreenWidth / w), sy = int(css_y * kScreenHeight / h);
  *x = sx < 0 ? 0 : sx >= kScreenWidth ? kScreenWidth - 1 : sx;
  *y = sy < 0 ? 0 : sy >= kScreenHeight ? kScreenHeight - 1 : sy;
  return true;
}

void WebHost::pointer_at(int css_x, int css_y) {
  int x = 0, y = 0;
  if (screen_at(css_x, css_y, &x, &y)) input_.motion(x, y);
}

void WebHost::show(const uint8_t* indices, const Rgb palette[16]) {
  expand_frame(indices, palette, kRgbaBytes, rgba_.data(), kScreenWidth * 4);
  web_present(rgba_.data());
}

const uint8_t* WebHost::screen_rgba(bool with_cursor) {
  if (!source_) return nullptr;
  source_->compose(still_.data(), with_cursor);
  Rgb pal[16];
  source_->palette(pal);
  expand_frame(still_.data(), pal, kRgbaBytes, rgba_.data(), kScreenWidth * 4);
  return rgba_.data();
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

// The screen as the program shows it, without the pointer, as 640 x 480 RGBA.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen_rgba() {
  return host::the_web_host ? host::the_web_host->screen_rgba(false) : nullptr;
}

// The page pinches or pans its view with the fingers down: they are no buttons now (the
// page calls it before the host hears of the move that made it so).
EMSCRIPTEN_KEEPALIVE void web_touch_gesture() {
  if (host::the_web_host) host::the_web_host->touch_gesture();
}

// The page's right-button toggle.
EMSCRIPTEN_KEEPALIVE void web_arm_right(int armed) {
  if (host::the_web_host) host::the_web_host->arm_right(armed != 0);
}
}
