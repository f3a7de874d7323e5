// A movie's video through FFmpeg's libraries: H.264 in MP4 (yuv420p, the index at the
// front) or VP9 in WebM, written to an output_file. On a pipe the MP4 is fragmented, so
// that it needs no seeking back. The libraries are in a module of their own
// (movie_codec.h), loaded by the first encoder.
#pragma once

#include <cstdint>
#include <string>

#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/output.h"

struct moviecodec;
struct moviecodec_status;

namespace tool {

enum class movieformat { mp4, webm };

// The format `path`'s extension names; throws failure, with the extensions there are,
// for any other.
movieformat movieformat_of(const std::string& path);

class movie_encoder {
 public:
  // `out` outlives the encoder; `seekable`: a file, not a stream. Throws failure when the
  // encoder cannot start: no module, a size the codec refuses, no memory, a failed write.
  movie_encoder(output_file& out, bool seekable, movieformat format, imagesize size, int fps,
                int threads);
  ~movie_encoder();
  movie_encoder(const movie_encoder&) = delete;
  movie_encoder& operator=(const movie_encoder&) = delete;

  // The next frame as YUV 4:2:0 (BT.601, limited range): size.width × size.height luma
  // bytes, and a half-width, half-height plane of each chroma.
  void add(const uint8_t* y, const uint8_t* u, const uint8_t* v);
  // The frames still in the encoder and the container's end; throws failure as above.
  void finish();

 private:
  [[noreturn]] void failed(const moviecodec_status& status);

  output_file& out_;
  const moviecodec* codec_;
  void* encoder_ = nullptr;
};

}  // namespace tool
