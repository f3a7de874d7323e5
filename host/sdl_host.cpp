#include "host/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdarg>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/letterbox.h"
#include "host/messages.h"
#include "host/paced_host.h"
#include "host/pointer_input.h"
#include "host/screen_files.h"
#include "host/sdl_picture.h"
#include "host/square_wave.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Taken while the program is loaded, before main: the start of the run.
const Clock::time_point process_start = Clock::now();

// Events are pumped every 2 ms while the program works, frames presented at most every
// 16 ms; an idle program waits up to 50 ms for input, so that the title and the window's
// size are looked after meanwhile.
constexpr Pacing kPacing{2000, 16000, 50};
constexpr int kAudioRateHz = 48000;
constexpr char kTitle[] = "Explorador de Fractais";
// How long the title and the bar over the picture tell what became of a screenshot or a
// data file.
constexpr milliseconds kNoticeFor{2000};
// After a full-screen toggle or a size change, how long the window system is given to
// carry it out before the window's real size is compared with what SDL believes.
constexpr milliseconds kSettleFor{300};

// The size the window system gives the window, when it can be asked (X11): SDL's own
// record can be wrong, as after a full-screen request that no window manager carried
// out, when SDL records the screen's size for a window that kept its own.
bool real_window_size(SDL_Window* window, int* w, int* h) {
#if defined(FRACTAIS_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XWindowAttributes a;
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
    *w = a.width;
    *h = a.height;
    return true;
  }
#else
  (void)window, (void)w, (void)h;
#endif
  return false;
}

// A path as a user reads it: the home folder at its start written "~".
std::string home_as_tilde(const std::string& path) {
  const char* home = std::getenv("HOME");
  const size_t n = home ? std::strlen(home) : 0;
  if (n > 1 && path.compare(0, n, home) == 0 && path.size() > n && path[n] == '/')
    return "~" + path.substr(n);
  return path;
}

// A function of a system library SDL itself loads at run time, from the same copy SDL
// will use (loaded here first when it is not yet), or nullptr where there is none.
void* library_function(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
  return handle ? dlsym(handle, name) : nullptr;
}

// ALSA writes its own lines to standard error for every device it looks for and cannot
// find (eight on a machine without sound); the one line of open_audio says it all.
void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  using handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set_handler = reinterpret_cast<int (*)(handler)>(
      library_function("libasound.so.2", "snd_lib_error_set_handler"));
  if (set_handler) set_handler(silent_alsa_error);
}

// While SDL looks for a display, the Wayland library says on standard error why it found
// none ("error: XDG_RUNTIME_DIR is invalid or not set in the environment."), a line of
// its own before the program's, even when the display looked for was X11's. Its lines
// are dropped until a display is open; from then on they go to standard error, as its
// own handler would write them.
bool wayland_quiet = true;

void wayland_log(const char* format, va_list args) {
  if (!wayland_quiet) std::vfprintf(stderr, format, args);
}

void quiet_wayland_while_looking() {
  using handler = void (*)(const char*, va_list);
  auto set_handler = reinterpret_cast<void (*)(handler)>(
      library_function("libwayland-client.so.0", "wl_log_set_handler_client"));
  if (set_handler) set_handler(wayland_log);
}

class SdlHost final : public PacedHost {
 public:
  explicit SdlHost(SdlHostOptions options);
  // Empty when the window is open; otherwise why it could not be.
  const std::string& failure() const { return failure_; }
  ~SdlHost() override { close_devices(); }

  void attach(FrameSource* source) override;
  void set_close_handler(void (*handler)()) override { close_handler_ = handler; }
  bool mouse_installed() const override { return true; }
  uint64_t now_us() override {
    return uint64_t(std::chrono::duration_cast<microseconds>(Clock::now() - start_).count());
  }
  void warp_pointer(int x, int y) override;
  void tone_on(uint32_t freq_hz) override { wave_.set_tone(freq_hz); }
  void tone_off() override { wave_.set_tone(0); }
  void notice(std::string_view utf8) override { tell(std::string(utf8)); }
  void shutdown(int code) override;

 private:
  bool open_window();
  void open_audio();
  void close_devices();
  void take_input() override { pump_events(); }
  void wait_for_input(int timeout_ms) override;
  void wait(uint32_t ms) override;
  void show(const uint8_t* indices, const Rgb palette[16]) override;
  void on_check(uint64_t) override {
    end_notice_when_due(Clock::now());
    settle_when_due(Clock::now());
  }
  void pump_events();
  void handle(const SDL_Event& e);
  void pointer_at(int wx, int wy);
  void button(uint8_t sdl_button, bool down);
  void toggle_fullscreen();
  void save_screenshot();
  void tell(const std::string& text);
  void end_notice_when_due(Clock::time_point now);
  void set_title(const std::string& title);
  void layout();
  void settle_when_due(Clock::time_point now);
  [[noreturn]] void closed();
  static void audio_callback(void* self, Uint8* stream, int bytes);

  SdlHostOptions options_;
  std::string failure_;
  void (*close_handler_)() = nullptr;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SdlPicture picture_;
  SDL_AudioDeviceID audio_ = 0;
  SquareWave wave_{kAudioRateHz};

  Viewport window_view_;  // the picture in window coordinates (pointer positions)
  bool fullscreen_ = false;
  bool cursor_shown_ = true;
  bool first_frame_shown_ = false;
  bool trace_start_ = false;

  Clock::time_point start_ = Clock::now();
  Clock::time_point notice_ends_at_{};  // a notice is told until then; zero: none
  Clock::time_point settle_at_{};       // the real size is to be checked then; zero: done
};

SdlHost::SdlHost(SdlHostOptions options) : PacedHost(kPacing), options_(options) {
  const char* trace = std::getenv("FRACTAIS_TRACE_START");
  trace_start_ = trace && *trace && std::strcmp(trace, "0") != 0;
  if (!open_window() && failure_.empty()) failure_ = SDL_GetError();
}

// FRACTAIS_NOTICE, when set, is told as the run's first notice: the desktop entry's
// launcher says so when the data files of this run will not be kept.
void SdlHost::attach(FrameSource* source) {
  PacedHost::attach(source);
  const char* text = std::getenv("FRACTAIS_NOTICE");
  if (text && *text) tell(text);
}

bool SdlHost::open_window() {
  quiet_wayland_while_looking();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  wayland_quiet = false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options_.allow_offscreen && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    failure_ = std::string("só há o controlador de vídeo \"") + driver + "\", sem ecrã real";
    return false;
  }

  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = integer_scale(usable.w, usable.h);
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  // No vsync: a present must never hold a rendering back for a whole refresh.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  // The picture at scale 1 at least. Set once the renderer is there: making an OpenGL
  // renderer makes the window anew, without the size hints it had.
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  if (!picture_.open(renderer_)) return false;
  input_.set_focus((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
  layout();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlHost::open_audio() {
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "fractais: %s\n", trf("sem som: %s", SDL_GetError()).c_str());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = audio_callback;
  want.userdata = this;
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_ == 0) {
    std::fprintf(stderr, "fractais: %s\n", trf("sem som: %s", SDL_GetError()).c_str());
    return;
  }
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::audio_callback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlHost*>(self)->wave_.fill(reinterpret_cast<int16_t*>(stream),
                                          bytes / int(sizeof(int16_t)));
}

void SdlHost::close_devices() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  picture_.close();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

void SdlHost::shutdown(int) {
  if (!window_) return;
  wave_.set_tone(0);
  close_devices();
}

void SdlHost::wait_for_input(int timeout_ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout_ms)) {
    handle(e);
    pump_events();
  }
}

void SdlHost::wait(uint32_t ms) {
  Clock::time_point end = Clock::now() + milliseconds(ms);
  pump_events();
  for (;;) {
    Clock::time_point now = Clock::now();
    if (now >= end) break;
    auto left = std::chrono::duration_cast<milliseconds>(end - now);
    if (left.count() < 1) {
      std::this_thread::sleep_until(end);
      break;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(left.count()))) handle(e);
  }
  pump_events();
}

void SdlHost::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void SdlHost::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed();
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed();
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          input_.set_focus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The host pointer comes back, since the program's own cursor no longer
          // follows it.
          input_.set_focus(false);
          if (!cursor_shown_) {
            cursor_shown_ = true;
            SDL_ShowCursor(SDL_ENABLE);
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          layout();
          settle_at_ = Clock::now() + kSettleFor;
          repaint();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          repaint();
          break;
      }
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      bool alt_enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
      if (!e.key.repeat && (k == SDLK_F11 || alt_enter)) toggle_fullscreen();
      if (!e.key.repeat && k == SDLK_F12) save_screenshot();
      break;
    }
    case SDL_MOUSEMOTION:
      if (input_.focused() && e.motion.which != SDL_TOUCH_MOUSEID)
        pointer_at(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (input_.focused() && e.button.which != SDL_TOUCH_MOUSEID) {
        pointer_at(e.button.x, e.button.y);
        button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
  }
}

// A window position becomes the screen pixel under it; the system pointer is hidden over
// the picture, where the program draws its own.
void SdlHost::pointer_at(int wx, int wy) {
  ScreenPoint s = window_to_screen(window_view_, wx, wy);
  if (s.inside == cursor_shown_) {
    cursor_shown_ = !s.inside;
    SDL_ShowCursor(cursor_shown_ ? SDL_ENABLE : SDL_DISABLE);
  }
  input_.motion(s.x, s.y);
}

void SdlHost::button(uint8_t sdl_button, bool down) {
  if (sdl_button != SDL_BUTTON_LEFT && sdl_button != SDL_BUTTON_RIGHT) return;
  MouseButton b = sdl_button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right;
  if (down)
    input_.press(b, now_us());
  else
    input_.release(b, now_us());
}

void SdlHost::warp_pointer(int x, int y) {
  if (!input_.warp(x, y, SDL_GetMouseFocus() == window_)) return;
  int wx = 0, wy = 0;
  screen_to_window(window_view_, x, y, &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

// The screen as the user sees it, without the cursor, as a new file in the folder
// FRACTAIS_SCREENSHOTS names (the desktop entry's launcher names the user's pictures
// folder), else in the current folder; it is told like a notice what became of it, the
// home folder written "~". The program goes on either way.
void SdlHost::save_screenshot() {
  if (!source_) return;
  const char* folder = std::getenv("FRACTAIS_SCREENSHOTS");
  std::string name, error;
  tell(save_new_screenshot(*source_, folder ? folder : "", &name, &error)
           ? trf("%s guardado", home_as_tilde(name).c_str())
           : trf("captura não guardada: %s", error.c_str()));
}

// A notice goes into the title and into a bar over the picture, seen in full screen
// too, for two seconds. The bar is the window's own: the screen's pixels, and so F12's
// pictures, never hold it.
void SdlHost::tell(const std::string& text) {
  set_title(std::string(kTitle) + " — " + text);
  picture_.set_notice(source_ ? source_->glyph_rows(text) : std::vector<uint8_t>{});
  notice_ends_at_ = Clock::now() + kNoticeFor;
  repaint();
}

void SdlHost::end_notice_when_due(Clock::time_point now) {
  if (notice_ends_at_ == Clock::time_point{} || now < notice_ends_at_) return;
  notice_ends_at_ = Clock::time_point{};
  set_title(kTitle);
  picture_.set_notice({});
  repaint();
}

// The program runs in the "C" locale, in which X11 cannot turn a title beyond ASCII
// into the UTF-8 name window managers show: the character type is UTF-8 while it does.
void SdlHost::set_title(const std::string& title) {
  std::string was = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  SDL_SetWindowTitle(window_, title.c_str());
  std::setlocale(LC_CTYPE, was.c_str());
}

void SdlHost::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  layout();
  settle_at_ = Clock::now() + kSettleFor;
  repaint();
}

// The pointer is mapped with the size the window really has; the picture is drawn with
// the renderer's output size, which follows SDL's record of it.
void SdlHost::layout() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  real_window_size(window_, &w, &h);
  window_view_ = letterbox(w, h);
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) picture_.place(letterbox(w, h));
}

// Once a toggle or a size change has had time to take effect: where SDL's record of the
// size is not the window's, the window did not get what was asked. A full screen that
// did not come is given up (back to a window), and SDL is told the size the window
// has, so that the picture is drawn into it at its place and scale.
void SdlHost::settle_when_due(Clock::time_point now) {
  if (settle_at_ == Clock::time_point{} || now < settle_at_) return;
  settle_at_ = Clock::time_point{};
  int w = 0, h = 0, real_w = 0, real_h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!real_window_size(window_, &real_w, &real_h) || (real_w == w && real_h == h)) return;
  if (fullscreen_) {
    fullscreen_ = false;
    SDL_SetWindowFullscreen(window_, 0);
  }
  SDL_SetWindowSize(window_, real_w, real_h);
  layout();
  repaint();
}

void SdlHost::show(const uint8_t* indices, const Rgb palette[16]) {
  picture_.draw(indices, palette);
  if (!first_frame_shown_) {
    first_frame_shown_ = true;
    if (trace_start_) {
      auto us = std::chrono::duration_cast<microseconds>(Clock::now() - process_start).count();
      auto unix_us = std::chrono::duration_cast<microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
      std::fprintf(stderr,
                   "fractais: first frame presented %.1f ms after the program was loaded, "
                   "at %lld.%06lld\n",
                   static_cast<double>(us) / 1000.0, static_cast<long long>(unix_us / 1000000),
                   static_cast<long long>(unix_us % 1000000));
    }
    // The speaker is opened once the first picture is up, so that it does not hold up the
    // start; tones asked for before then are taken up when it starts playing.
    open_audio();
  }
}

void SdlHost::closed() {
  if (close_handler_) close_handler_();
  shutdown(0);
  std::exit(0);
}

}  // namespace

std::unique_ptr<Host> make_sdl_host(SdlHostOptions options, std::string* error) {
  auto h = std::make_unique<SdlHost>(options);
  if (h->failure().empty()) return h;
  *error = h->failure();
  return nullptr;
}

}  // namespace host
