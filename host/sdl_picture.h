// What the window draws: the screen's picture brought sharply to any size (host/letterbox.h,
// Sharp) and, for a while, a notice's bar (host/notice_bar.h), drawn over the picture in
// the window only, never into the screen's own pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/letterbox.h"

namespace host {

class SdlPicture {
 public:
  SdlPicture() = default;
  SdlPicture(const SdlPicture&) = delete;
  SdlPicture& operator=(const SdlPicture&) = delete;
  ~SdlPicture() { close(); }

  // Makes the screen's texture on `renderer`; false (SDL_GetError says why) when it
  // cannot.
  bool open(SDL_Renderer* renderer);
  void close();
  // The picture's place in the output, in output pixels; makes the enlarged texture the
  // place asks for.
  void place(const Viewport& output);
  const Viewport& output() const { return output_; }
  // The notice's glyph rows (8 a character) to draw from now on; empty: none.
  void set_notice(const std::vector<uint8_t>& glyph_rows);
  // Draws a composed frame and presents it.
  void draw(const uint8_t* indices, const Rgb palette[16]);

 private:
  void draw_notice();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;    // 640 × 480, sampled nearest
  SDL_Texture* enlarged_ = nullptr;  // the screen × Sharp::enlarge, sampled linearly
  SDL_Texture* notice_ = nullptr;    // the notice's glyphs, white on clear
  int notice_characters_ = 0;
  Viewport output_;
  Sharp sharp_;
};

}  // namespace host
