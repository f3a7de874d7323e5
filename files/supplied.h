// Where the files supplied with the program (the six pictures and the map julia.dem) are
// found: the current directory first, then the folder of the executable, then
// ../share/fractais beside it, so that an installed copy works from anywhere. The data
// files that renderings write are only ever in the current directory.
#pragma once

#include <string>

// The path to open for `name`, or an empty string when no place has it.
std::string supplied_path(const char* name);
