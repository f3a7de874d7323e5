// `image`: a picture of any size, its rows made and compressed in bands by the threads
// and written in order.
#include <algorithm>
#include <cstdint>
#include <string>

#include "host/messages.h"
#include "render/kernel.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/picture.h"
#include "tools/fractais-tool/pngfile.h"
#include "tools/fractais-tool/progress.h"

namespace tool {

namespace {

// A thread costs about a tenth of a millisecond to start, the time of a few thousand
// samples: a picture gets one more thread for every so many samples, a small one none
// beside the caller's.
constexpr int64_t kSamplesAThread = 16384;

}  // namespace

void image(const window& w, imagesize size, int aa, int threads, const std::string& out,
           bool verbose) {
  const picture p(w, size, aa);
  const int64_t samples = int64_t(size.width) * size.height * aa * aa;
  const int64_t worth = std::max<int64_t>(samples / kSamplesAThread, 1);
  const int used = int(std::min<int64_t>(threads, worth));
  if (verbose)
    report(used == 1 ? host::trf("%dx%d, %dx%d samples a pixel, kernel %s, %d thread", size.width,
                                 size.height, aa, aa, kernel::chosen(), used)
                     : host::trf("%dx%d, %dx%d samples a pixel, kernel %s, %d threads", size.width,
                                 size.height, aa, aa, kernel::chosen(), used));
  progress bar(size.height);
  writepng(
      out, p.shape(), used, [&](int y, uint8_t* bytes) { p.row(y, bytes); },
      [&](int rows) { bar.done(rows); });
}

}  // namespace tool
