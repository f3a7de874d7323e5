// The movie encoder's module: FFmpeg's libraries are loaded (with the hundred libraries
// they bring) only when a movie is made, not at every start of the tool. The module
// (fractais-movie.so) has this one entry, fractais_movie_codec, a table of plain
// functions that report failures in a status and never throw.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum moviecodec_step { moviecodec_starting, moviecodec_encoding, moviecodec_writing };

struct moviecodec_status {
  int step = moviecodec_starting;  // what failed
  int averror = 0;                 // FFmpeg's error (AVERROR(ENOMEM): no memory)
  int write_errno = 0;             // errno of the first write to the output that failed
  char why[128] = {};              // FFmpeg's words for it, or the missing encoder's name
};

struct moviecodec {
  // An encoder writing an MP4 (H.264) or, `webm`, a WebM (VP9) to `fd`, which it seeks
  // in and reads back when `seekable` and otherwise writes as a stream; null on failure.
  void* (*open)(int fd, bool seekable, bool webm, int width, int height, int fps, int threads,
                moviecodec_status* status);
  // The next frame as YUV 4:2:0 planes (BT.601, limited range): width × height luma
  // bytes, then (width / 2) × (height / 2) of each chroma; false on failure.
  bool (*add)(void* encoder, const uint8_t* const planes[3], moviecodec_status* status);
  // The frames still in the encoder and the container's end; false on failure.
  bool (*finish)(void* encoder, moviecodec_status* status);
  void (*close)(void* encoder);
};

const moviecodec* fractais_movie_codec();
using moviecodec_entry = const moviecodec* (*)();

}  // extern "C"
