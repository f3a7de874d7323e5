// The commands' arguments as the command line gives them (text, filled in by the parser
// in main.cpp), and the checks that make them the values a command runs with. Each check
// throws failure with the one line that names the wrong argument.
#pragma once

#include <string>
#include <vector>

#include "files/datafile.h"
#include "tools/fractais-tool/movie.h"
#include "tools/fractais-tool/windows.h"

namespace tool {

// --kind for files whose names do not tell it: "" (none), mand, julia or map.
datakind kindoption(const std::string& kind);

struct pngarguments {
  std::string file, out, kind, scale = "1";
  bool fill = false;
};
struct pngjob {
  std::string file, out;
  datakind kind = datakind::none;
  int scale = 1;
  bool fill = false;
};
pngjob checkpng(const pngarguments& a);

// The window in hundredths as render and image take it: KIND LEFT TOP SPAN and --c.
struct windowarguments {
  std::string kind, left, top, span;
  std::vector<std::string> c;
  int edges = 0;  // how many of LEFT, TOP and SPAN were given
};

struct renderarguments {
  windowarguments window;
  std::string step, out;
};
struct renderjob {
  hundredths_window window;
  int16_t step = 0;
  std::string out;
};
renderjob checkrender(const renderarguments& a);

// A picture's window in one of four forms: LEFT TOP SPAN (hundredths), --window LEFT TOP
// SPAN or --center CR CI --span S (decimals), or --from FILE.
struct windowforms {
  windowarguments hundredths;                 // KIND LEFT TOP SPAN and --c
  std::vector<std::string> decimals, center;  // --window, --center
  std::string span, from;                     // --span, --from
  bool windowgiven = false, centergiven = false, spangiven = false;
};
// The window of the one form given, for a picture of `size` at aa × aa samples a pixel.
window checkwindow(const windowforms& f, imagesize size, int aa);

struct imagearguments {
  windowforms window;
  std::string size, aa = "1", threads, out;
};
struct imagejob {
  window w;
  imagesize size;
  int aa = 1, threads = 1;
  std::string out;
};
imagejob checkimage(const imagearguments& a);

// A movie: its first window and picture as image takes them; its last window in the same
// forms (--to in hundredths, of the first's kind and c, --to-window, --to-center and
// --to-span); or, in place of both, the windows of two files or more (--from).
struct moviearguments {
  imagearguments first;
  windowforms last;
  std::vector<std::string> to, from;
  std::string seconds, fps = "30", format = "mp4", frames;
  bool formatgiven = false, quiet = false;
};
movieplan checkmovie(const moviearguments& a);

}  // namespace tool
