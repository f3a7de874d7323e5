// A fractal data file read whole, as the viewer reads it, with what it says about itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/datafile.h"

namespace tool {

struct datafile {
  std::string path;
  datakind kind = datakind::none;
  uintmax_t length = 0;         // bytes
  juliaheader julia{};          // Julia files: the constant's four words
  viewheader view{};            // step and view window (a Julia file's last five words)
  int headerwords = 0;          // 5 or 9
  int16_t perside = 0;          // points on each axis
  int64_t expected = 0;         // point words of a complete file
  int64_t present = 0;          // point words in the file (a cut last word not counted)
  int64_t extrabytes = 0;       // bytes after the last expected or complete point word
  std::vector<int16_t> counts;  // perside², scan order; -1 where the file has none
};

// Read as `kind`, or as its name says when that is none. Throws failure for an unknown
// kind of name, a file that cannot be read, and a damaged header (one the file ends
// within, or a step below 1).
datafile readdatafile(const std::string& path, datakind kind = datakind::none);

// A value in hundredths as a decimal with two places: -150 -> "-1.50".
std::string decimal(int hundredths);
// c of a Julia header in hundredths, the sign words read as the viewer reads them.
int creal(const juliaheader& h);
int cimag(const juliaheader& h);

}  // namespace tool
