// Saving what the screen shows: a PNG as the user sees it, or the raw colour indices.
#pragma once

#include <string>

#include "host/host.h"

namespace host {

// 640 × 480 RGB PNG of the screen with the cursor composited. On failure returns false
// and says why in `error`.
bool save_shot(FrameSource& source, const std::string& path, std::string* error);

// The 307,200 colour indices (0..15), row by row from the top left, without the cursor.
bool save_dump(FrameSource& source, const std::string& path, std::string* error);

}  // namespace host
