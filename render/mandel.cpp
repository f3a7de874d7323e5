// The Mandelbrot renderer: the point is the constant of the iteration, which starts at 0.
#include "devices/speaker.h"
#include "files/datafile.h"
#include "files/notices.h"
#include "render/exact.h"
#include "render/pass.h"
#include "render/render.h"

int16_t mandelcount(float r, float k) { return exact::escape(0, 0, r, k); }

std::optional<mousestop> mandelbrot(int16_t x1, int16_t x2, int16_t x3, int16_t x4, int16_t rr,
                                    int16_t x8) {
  // The scan clamps its own copy too; doing it here keeps the header and wholepicture on that same
  // step, so 0 counts as 1 in all three.
  if (rr < 1) rr = 1;
  hidecursor();
  char name[10];
  // With no name or no open file this is null, and the scan still runs.
  FILE* ficheiro = datafilename(name, kMandKind, x8) ? openforwrite(name) : nullptr;
  float xx1 = exact::hundredths(x1), xx2 = exact::hundredths(x2);
  float xx3 = exact::hundredths(x3), xx4 = exact::hundredths(x4);
  writeviewheader(ficheiro, {rr, x1, x2, x3, x4});

  // x3 spans the real axis and x4 the imaginary one, so the two steps can differ.
  exact::ext qx = exact::pixelstep(xx3), qy = exact::pixelstep(xx4);
  const renderpass::passend end =
      renderpass::run(ficheiro, rr, controls::kMandCorner, [&](int16_t i, int16_t j) {
        float r = exact::coordinate(i, qx, xx1), k = exact::coordinate(j, qy, xx2);
        return exact::escape(0, 0, r, k);
      });

  // A scan stopped by the right button also gets here, so a partial file is closed and can still
  // earn the beep.
  const savedfile saved = closesaved(ficheiro);
  showcursor();
  tellsave(kMandKind, x8, saved, end.points, wholepicture(rr));
  if (saved.saved) beep(kMandSavedBeepMs);
  return end.stop;
}
