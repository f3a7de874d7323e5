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
  juliaheader julia{};          // Julia files: the constant's four words and the rest
  viewheader header{};          // step and window (a Julia file's last five words)
  filereading reading{};        // complete or incomplete, as the viewer judges it
  int16_t perside = 0;          // points on each axis
  int64_t present = 0;          // point words in the file (a cut last word not counted)
  int64_t extrabytes = 0;       // bytes after the last expected or complete point word
  std::vector<int16_t> counts;  // perside², scan order; -1 where the file has none
};

// Read as `kind`, or as its name says when that is none. Throws failure for an unknown
// kind of name, a file that cannot be read, and a damaged file (as the viewer judges
// it: "mand.1 damaged: step 100 is outside 1 to 99").
datafile readdatafile(const std::string& path, datakind kind = datakind::none);

// The line for an incomplete file, the viewer's notice in the tool's words:
// "mand.2 incomplete: 21119 of 90000 points".
std::string incompleteline(const datafile& d);

// A value in hundredths as a decimal with two places: -150 -> "-1.50".
std::string decimal(int hundredths);
// c of a Julia header in hundredths, the sign words read as the viewer reads them.
int creal(const juliaheader& h);
int cimag(const juliaheader& h);

}  // namespace tool
