// Saving what the screen shows: a PNG as the user sees it, or the raw colour indices.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// Opens `path` for writing: a regular file, emptied (or appended to with `append`), or a
// new one; anything else (a FIFO, a device, a folder) is refused and never waited on.
// On failure returns nullptr and says why in `error`.
FILE* open_output_file(const std::string& path, bool append, std::string* error);

// A PNG of width × height pixels, row by row from the top left, `channels` bytes each:
// 3 for RGB, 4 for RGBA. On failure returns false and says why in `error`.
bool save_png(const std::string& path, int width, int height, int channels,
              const std::vector<uint8_t>& pixels, std::string* error);

// 640 × 480 RGB PNG of the screen with the cursor composited. On failure returns false
// and says why in `error`.
bool save_shot(FrameSource& source, const std::string& path, std::string* error);

// The 307,200 colour indices (0..15), row by row from the top left, without the cursor.
bool save_dump(FrameSource& source, const std::string& path, std::string* error);

// 640 × 480 RGB PNG of the screen without the cursor, as a new file in `folder` (empty:
// the current folder): fractais-001.png, or the first of fractais-002.png, -003, … that
// does not exist yet (made exclusively, so an existing file is never written over).
// Gives the path made in `name` (the bare name in the current folder); on failure no
// file is left and `error` says why.
bool save_new_screenshot(FrameSource& source, const std::string& folder, std::string* name,
                         std::string* error);

// Encodes a `width` × `height` PNG of 8-bit RGB (channels 3) or RGBA (4) into `f`, rows
// from the top: row(y) gives the bytes of row y, valid until the next call. False when
// encoding or writing failed; errno then tells a write error, and `why` (when given)
// gets the encoder's own message. Nothing is printed.
bool encode_png_rows(FILE* f, int width, int height, int channels,
                     const std::function<const uint8_t*(int)>& row, std::string* why = nullptr);

}  // namespace host
