// The Julia renderer: the point is the start value, the constant is the picked c. One
// per-pixel step serves both axes: the real part takes it unrounded, the imaginary part
// its single-precision copy.
#include <cstdlib>

#include "devices/speaker.h"
#include "files/datafile.h"
#include "files/notices.h"
#include "render/exact.h"
#include "render/pass.h"
#include "render/render.h"

using controls::juliaconstant;

int16_t juliacount(float r, float k, float cv2, float cv1) { return exact::escape(r, k, cv2, cv1); }

std::optional<mousestop> julia(int16_t x1, int16_t x2, int16_t x3, int16_t rr, int16_t x8,
                               const juliaconstant& c) {
  if (rr < 1) rr = 1;
  char name[10];
  FILE* ficheiro = datafilename(name, kJuliaKind, x8) ? openforwrite(name) : nullptr;
  float xx1 = exact::hundredths(x1), xx2 = exact::hundredths(x2);
  float xx3 = exact::hundredths(x3);
  juliaheader h;
  h.crs = c.cr100 >= 0;
  h.cr = static_cast<int16_t>(std::abs(c.cr100));
  h.cis = c.ci100 >= 0;
  h.ci = static_cast<int16_t>(std::abs(c.ci100));
  h.view = {rr, x1, x2, x3, x3};
  writejuliaheader(ficheiro, h);
  hidecursor();

  exact::ext q = exact::pixelstep(xx3);
  float qk = static_cast<float>(q);
  const renderpass::passend end =
      renderpass::run(ficheiro, rr, controls::kJuliaCorner, [&](int16_t i, int16_t j) {
        float r = exact::coordinate(i, q, xx1), k = exact::coordinate(j, qk, xx2);
        return exact::escape(r, k, c.cv2, c.cv1);
      });

  const savedfile saved = closesaved(ficheiro);
  tellsave(kJuliaKind, x8, saved, end.points, wholepicture(rr));
  if (saved.saved) beep(kJuliaSavedBeepMs);
  showcursor();
  return end.stop;
}
