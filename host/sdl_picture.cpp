/*
 * Turns a frame of palette indices into the window's picture: the indices are expanded into a
 * streaming texture, which is copied to the output rectangle directly or by way of an enlarged
 * render target, with the notice on top. place picks the route and the filters, and draw follows
 * them. open has to succeed first, since the rest works on its renderer and screen texture. The
 * textures belong to that renderer, so close has to run before it is destroyed.
 */
#include "host/sdl_picture.h"

#include <algorithm>

#include "host/notice_bar.h"
#include "host/paced_host.h"

namespace host {

namespace {

constexpr uint32_t kNoticeInk = 0xFFFFFFFFu;  // white, opaque
constexpr uint32_t kClear = 0x00000000u;
constexpr Uint8 kBarAlpha = 224;  // the bar's black, nearly opaque

// Leaves the pointer null, so that close can run again from the destructor.
void destroy(SDL_Texture** t) {
  if (*t) SDL_DestroyTexture(*t);
  *t = nullptr;
}

}  // namespace

bool SdlPicture::open(SDL_Renderer* renderer) {
  renderer_ = renderer;
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (!screen_) return false;
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  return true;
}

void SdlPicture::close() {
  destroy(&notice_);
  destroy(&enlarged_);
  destroy(&screen_);
}

// A size that is a whole multiple of the screen is drawn straight from the screen's
// texture; any other through the enlarged one, as large as the renderer allows (when
// it allows no render target, the screen is filtered linearly at once).
void SdlPicture::place(const Viewport& output) {
  output_ = output;
  Sharp want = sharp_scale(output);
  SDL_RendererInfo info;
  if (!want.exact && SDL_GetRendererInfo(renderer_, &info) == 0) {
    // A limit of 0 sets no cap. The division rounds down: a limit of 2048 allows 2048 / 640 = 3, a
    // texture 1920 wide.
    if (info.max_texture_width > 0)
      want.enlarge = std::min(want.enlarge, info.max_texture_width / kScreenWidth);
    if (info.max_texture_height > 0)
      want.enlarge = std::min(want.enlarge, info.max_texture_height / kScreenHeight);
    // A limit below the screen's own size would divide to 0.
    want.enlarge = std::max(want.enlarge, 1);
  }
  if (want.exact || !SDL_RenderTargetSupported(renderer_)) want.enlarge = 1;
  // output_ is already updated, so a move or resize that keeps the factor keeps the texture too.
  if (enlarged_ && want.enlarge == sharp_.enlarge && !want.exact) return;
  destroy(&enlarged_);
  sharp_ = want;
  if (!sharp_.exact && sharp_.enlarge > 1)
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * sharp_.enlarge, kScreenHeight * sharp_.enlarge);
  if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  // The screen is sampled nearest wherever its pixels are enlarged whole.
  const bool whole = sharp_.exact || enlarged_;
  SDL_SetTextureScaleMode(screen_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void SdlPicture::set_notice(const std::vector<uint8_t>& glyph_rows) {
  destroy(&notice_);
  notice_characters_ = int(glyph_rows.size() / 8);
  if (notice_characters_ == 0) return;
  const std::vector<uint32_t> pixels = glyph_pixels(glyph_rows, kNoticeInk, kClear);
  notice_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              8 * notice_characters_, 8);
  if (!notice_) return;
  // The pitch is in bytes: 10 characters are 80 pixels, 320 bytes a row.
  SDL_UpdateTexture(notice_, nullptr, pixels.data(), 8 * notice_characters_ * 4);
  SDL_SetTextureBlendMode(notice_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(notice_, SDL_ScaleModeNearest);
}

void SdlPicture::draw(const uint8_t* indices, const Rgb palette[16]) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_, nullptr, &pixels, &pitch) == 0) {
    expand_frame(indices, palette, kArgb8888, pixels, pitch);
    SDL_UnlockTexture(screen_);
  }
  SDL_Texture* source = screen_;
  if (enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    // The window has to be the target again before the clear, or the picture would not reach it.
    SDL_SetRenderTarget(renderer_, nullptr);
    source = enlarged_;
  }
  // Blackens the margins around the picture, which the copy below leaves untouched.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect dst{output_.x, output_.y, output_.w, output_.h};
  SDL_RenderCopy(renderer_, source, nullptr, &dst);
  draw_notice();
  SDL_RenderPresent(renderer_);
}

void SdlPicture::draw_notice() {
  if (!notice_) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const NoticeBar n = notice_bar(out_h, output_, notice_characters_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, kBarAlpha);
  SDL_Rect bar{n.bar.x, n.bar.y, n.bar.w, n.bar.h};
  SDL_RenderFillRect(renderer_, &bar);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Glyphs that reach past the bar are cut at its edges. The clip is lifted afterwards, or the
  // next frame's picture would be cut to the bar as well.
  SDL_RenderSetClipRect(renderer_, &bar);
  SDL_Rect text{n.text_x, n.text_y, 8 * notice_characters_ * n.glyph_scale, 8 * n.glyph_scale};
  SDL_RenderCopy(renderer_, notice_, nullptr, &text);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace host
