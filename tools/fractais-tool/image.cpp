// `image`: a picture of any size, its rows made and compressed in bands by the threads
// and written in order.
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/picture.h"
#include "tools/fractais-tool/pngfile.h"
#include "tools/fractais-tool/progress.h"

namespace tool {

void image(const window& w, imagesize size, int aa, int threads, const std::string& out) {
  const picture p(w, size, aa);
  progress bar(size.height);
  writepng(
      out, p.shape(), threads, [&](int y, uint8_t* bytes) { p.row(y, bytes); },
      [&](int rows) { bar.done(rows); });
}

}  // namespace tool
