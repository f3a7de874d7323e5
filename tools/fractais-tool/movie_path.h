// The windows of a movie's frames. From each window of its path to the next (a leg) the
// span changes by one factor a frame, about the point that has the same place in both
// windows (where the spans are equal, the window moves at one speed); the time goes to
// the legs as far as each zooms (a leg that mostly moves, as far as it moves, in spans).
// The first frame is the first window, the last frame the last.
#pragma once

#include <string>
#include <vector>

#include "tools/fractais-tool/commands.h"

namespace tool {

// The window of each of `frames` frames (at least 2), each rounded to single precision
// as `image --window` rounds the decimals that framewindow_text gives for it. Throws
// failure, before any picture is made, for a frame whose step between samples is finer
// than single precision there, naming the frame and the smallest span that works.
std::vector<window> framewindows(const std::vector<window>& path, int frames, imagesize size,
                                 int aa);

// The shortest decimals "LEFT TOP SPAN" that `image --window` takes for `w`.
std::string framewindow_text(const window& w);

}  // namespace tool
