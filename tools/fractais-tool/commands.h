// The tool's commands. Each throws failure (tools/fractais-tool/failure.h) when it
// cannot do its job, and leaves no partial output file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/datafile.h"
#include "tools/fractais-tool/windows.h"

namespace tool {

// Text, or one JSON object a line, for every file on standard output, each read as `kind`
// or, when that is none, as its name says. A file that cannot be read is reported on
// standard error and passed over; false when any was.
bool info(const std::vector<std::string>& paths, datakind kind, bool json);

// A data file as a 300 × 300 PNG (points only, or each point's step × step block with
// `fill`), or a .pcx picture (when `kind` is none) as 640 × 480, enlarged `scale` times.
// `out` "-" is standard output.
void png(const std::string& path, datakind kind, const std::string& out, int scale, bool fill);

// The data file the interactive renderer writes for `w` at `step`; `out` "-" is standard
// output.
void render(const hundredths_window& w, int16_t step, const std::string& out);

// The picture of `w` at any size, each pixel the average of aa × aa samples, on
// `threads` threads; `verbose`, a line on standard error naming the size, the samples,
// the row kernel and the threads used. Throws failure, before anything is written, when
// FRACTAIS_KERNEL names a kernel this CPU does not run.
void image(const window& w, imagesize size, int aa, int threads, const std::string& out,
           bool verbose);

}  // namespace tool
