// Writing the tool's PNG files: a 4-bit palette PNG for pictures in the screen's 16
// colours, 8-bit RGB for the averaged ones. The rows are compressed in bands of 32 by
// the threads that make them, each band its own IDAT chunk (raw deflate streams that end
// in a sync flush, joined into one zlib stream by combining their checksums), so that a
// large picture is encoded as fast as it is computed. No filter and zlib's run-length strategy: for
// pictures of a few flat colours that is both the smallest and the fastest.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace tool {

struct pngshape {
  int width = 0, height = 0;
  // The 16 colours of a palette picture; nullptr for RGB.
  const std::array<host::Rgb, 16>* palette = nullptr;
  // The bytes of one row: two pixels a byte (the left one in the high half) or 3 a pixel.
  size_t rowbytes() const;
};

// row(y, bytes) fills the rowbytes() of row y; it is called from `threads` threads at
// once, the caller's among them (one thread: only from the caller's), each row once.
// written(rows) tells the caller's thread how many rows are in the file. False when
// writing to `f` failed (errno tells why) or zlib found no memory (ENOMEM).
bool encode_png(FILE* f, const pngshape& shape, int threads,
                const std::function<void(int y, uint8_t* bytes)>& row,
                const std::function<void(int rows)>& written);

// Writes a PNG of `shape` at `path` ("-": standard output) whole or not at all; throws
// failure when it cannot.
void writepng(const std::string& path, const pngshape& shape, int threads,
              const std::function<void(int y, uint8_t* bytes)>& row,
              const std::function<void(int rows)>& written = nullptr);

// Colour indices (0..15 of the start-up palette), width × height row by row, as a
// palette PNG enlarged `scale` times without smoothing.
void writeindexedpng(const std::string& path, const std::vector<uint8_t>& indices, int width,
                     int height, int scale);

}  // namespace tool
