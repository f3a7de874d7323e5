// What `movie` takes from its command line besides what `image` takes: the path through
// saved renderings, and the length.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/movie.h"

namespace tool {

namespace {

// The + flag always writes the sign of the imaginary part: -0.8 and 0.156 give "-0.8+0.156i".
std::string cof(const window& w) { return host::trf("%g%+gi", double(w.cr), double(w.ci)); }

}  // namespace

std::vector<window> moviepath_of(const std::vector<std::string>& files) {
  std::vector<window> path;
  for (const std::string& f : files) {
    path.push_back(ofdatafile(f));
    // Taken anew after each push_back, which may move the elements. For the first file both name
    // the same window, so its checks pass.
    const window &first = path.front(), &w = path.back();
    if (w.julia != first.julia)
      throw failure(host::trf("%s is a %s file and %s a %s file: a movie's files are of one kind",
                              f.c_str(), w.julia ? host::tr("Julia") : host::tr("Mandelbrot"),
                              files[0].c_str(),
                              first.julia ? host::tr("Julia") : host::tr("Mandelbrot")));
    // Compared exactly, with no tolerance: a c that differs in its last bit is refused.
    if (w.julia && (w.cr != first.cr || w.ci != first.ci))
      throw failure(host::trf("%s has c = %s and %s c = %s: a Julia movie's files share c",
                              f.c_str(), cof(w).c_str(), files[0].c_str(), cof(first).c_str()));
  }
  return path;
}

double seconds_of(const std::string& text) {
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  // Each test stops something else: the end pointer "1.2.3", where strtod stops after "1.2"; the
  // character set "1e3", "+5", "0x10" and leading spaces, which strtod would take. Exactly 1e6
  // still passes.
  if (text.empty() || end != text.c_str() + text.size() || !(s > 0) || s > 1e6 ||
      text.find_first_not_of("0123456789.") != std::string::npos)
    throw failure(host::trf("--seconds %s is no decimal number above 0", text.c_str()));
  return s;
}

}  // namespace tool
