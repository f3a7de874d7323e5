// Writing the tool's PNG files whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tool {

// An RGB PNG of width × height at `path` ("-": standard output); row(y) gives the
// 3 × width bytes of row y. Throws failure when it cannot be written; nothing is left at
// `path` then.
void writepng(const std::string& path, int width, int height,
              const std::function<const uint8_t*(int)>& row);

// Colour indices (0..15 of the start-up palette), width × height row by row, as an RGB
// PNG enlarged `scale` times without smoothing.
void writeindexedpng(const std::string& path, const std::vector<uint8_t>& indices, int width,
                     int height, int scale);

}  // namespace tool
