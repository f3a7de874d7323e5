// The tool's commands. Each throws failure (tools/fractais-tool/failure.h) when it
// cannot do its job, and leaves no partial output file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/datafile.h"

namespace tool {

// Text, or one JSON object a line, for every file on standard output, each read as `kind`
// or, when that is none, as its name says. A file that cannot be read is reported on
// standard error and passed over; false when any was.
bool info(const std::vector<std::string>& paths, datakind kind, bool json);

// A data file as a 300 × 300 PNG (points only, or each point's step × step block with
// `fill`), or a .pcx picture (when `kind` is none) as 640 × 480, enlarged `scale` times.
// `out` "-" is standard output.
void png(const std::string& path, datakind kind, const std::string& out, int scale, bool fill);

// What to render: the view window in hundredths (left edge, top edge, span) and for a
// Julia set its constant c in hundredths.
struct view {
  bool julia = false;
  int16_t x1 = 0, x2 = 0, span = 0;
  int16_t cr = 0, ci = 0;
};

// The data file the interactive renderer writes for `v` at `step`.
void render(const view& v, int16_t step, const std::string& out);

struct imagesize {
  int width = 0, height = 0;
};

// A picture's window as the renderers compute with it: single-precision left edge, top
// edge, span (a Julia square's side) and c.
struct window {
  bool julia = false;
  float left = 0, top = 0, span = 0, cr = 0, ci = 0;
};
// `v`'s hundredths as the renderers round them.
window inhundredths(const view& v);
// Decimals ("-0.7453") rounded to single precision as the renderers round hundredths:
// -2, -1.5 and 3 are the window of -200, -150 and 300. c comes from `julia`'s
// hundredths. Throws failure for a value that is no number, a span not above 0, and a
// window whose step between samples (span / (width × aa)) is below single precision's
// resolution at its coordinates, naming the smallest span that works there.
window indecimals(const std::string& left, const std::string& top, const std::string& span,
                  const view& julia, imagesize size, int aa);
// The window and, for a Julia file, c of a data file's header; throws failure when the
// file cannot be read or its header is damaged.
window ofdatafile(const std::string& path);

// The picture of `w` at any size, each pixel the average of aa × aa samples, on
// `threads` threads; `verbose`, a line on standard error naming the size, the samples,
// the row kernel and the threads used. Throws failure, before anything is written, when
// FRACTAIS_KERNEL names a kernel this CPU does not run.
void image(const window& w, imagesize size, int aa, int threads, const std::string& out,
           bool verbose);

}  // namespace tool
