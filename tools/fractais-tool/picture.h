// Pictures of any size under the renderers' arithmetic and colour bands: the span
// covers the width in `width` steps of span / width, the rows go on downwards from the
// top edge at the same step. With one sample a pixel, a pixel is the colour index of its
// count's band; with aa × aa, the RGB average of the samples of the picture aa times as
// wide. Rows may be made on several threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/pngfile.h"

namespace tool {

class picture {
 public:
  picture(const window& w, imagesize size, int aa);
  imagesize size() const { return size_; }
  // The PNG it makes: 4-bit indices into the screen's colours, or RGB for aa > 1.
  pngshape shape() const;
  // Row y as shape() stores it.
  void row(int y, uint8_t* bytes) const;

 private:
  bool julia_;
  imagesize size_;
  int aa_;
  std::vector<float> across_;  // real part (Mandelbrot) or start value (Julia) of each column
  long double down_;           // the step between sample rows
  float top_, cr_, ci_;
  std::array<uint8_t, 128> bandindex_;  // colour index of each count 0..127
  std::array<host::Rgb, 128> bandrgb_;
};

}  // namespace tool
