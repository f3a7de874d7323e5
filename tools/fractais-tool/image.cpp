// `image`: a picture of any size, streamed row by row into the PNG while the threads
// make the rows ahead.
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/picture.h"
#include "tools/fractais-tool/pngfile.h"
#include "tools/fractais-tool/progress.h"

namespace tool {

void image(const view& v, imagesize size, int aa, int threads, const std::string& out) {
  const picture p(v, size, aa);
  rowmaker rows(p, threads);
  progress bar(size.height);
  writepng(out, size.width, size.height, [&](int y) {
    bar.done(y);
    return rows.get(y);
  });
}

}  // namespace tool
