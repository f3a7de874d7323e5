// The program's icon: a piece of the Mandelbrot set, computed with the renderers' counts
// and coloured with their bands in the start-up palette, on a square with rounded corners.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace artwork {

// The largest side the screen holds.
inline constexpr int kLargestIcon = 480;

// Draws the icon at every size (1 to kLargestIcon pixels) on the screen of `source`,
// clearing it, and writes fractais-SIZE.png (RGBA) for each and fractais.svg, a vector
// form of the largest, into the current folder. On failure returns false and says why in
// `error`.
bool writeicons(host::FrameSource& source, const std::vector<int>& sizes, std::string* error);

}  // namespace artwork
