// `movie`: a zoom through windows as an MP4 or WebM video, every frame the picture `image`
// makes of its window.
#pragma once

#include <string>
#include <vector>

#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/movie_encoder.h"

namespace tool {

struct movieplan {
  std::vector<window> path;  // the windows it passes through, at least 2
  imagesize size;
  double seconds = 0;
  int fps = 30, aa = 1, threads = 1;
  std::string out;                        // "-": standard output, as `format`
  movieformat format = movieformat::mp4;  // for "-"; a file's is its extension's
  std::string frames;                     // a new folder for the frames' PNGs, or ""
  bool quiet = false;                     // no progress line
};

// The path through the windows of data files, in order; throws failure naming the file
// for one that cannot be read, is of another kind than the first, or (Julia) has
// another c.
std::vector<window> moviepath_of(const std::vector<std::string>& files);

// --seconds: a decimal above 0 ("0.5", "10"); throws failure for anything else.
double seconds_of(const std::string& text);

// Throws failure, leaving no file behind (and an old one as it was), when it cannot
// make the movie.
void movie(const movieplan& plan);

}  // namespace tool
