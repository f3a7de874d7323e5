#include "tools/fractais-tool/datafiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tools/fractais-tool/failure.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

struct closer {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

datafile readdatafile(const std::string& path) {
  datafile d;
  d.path = path;
  d.kind = kindofname(path.c_str());
  if (d.kind == datakind::none)
    throw failure(path + ": unknown file kind (names are mand.N, julia.N and julia.dem)");

  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    errno = EISDIR;
    fail_errno("cannot read", path);
  }
  // Read-only is enough: the tool writes nothing to the files it reads.
  std::unique_ptr<FILE, closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) fail_errno("cannot read", path);
  d.length = fs::file_size(path, ec);
  if (ec) fail_errno("cannot read", path);

  if (d.kind == datakind::julia) {
    d.julia = readjuliaheader(f.get());
    d.view = d.julia.view;
    d.headerwords = 9;
  } else {
    d.view = readviewheader(f.get());
    d.headerwords = 5;
  }
  const uintmax_t headerbytes = 2u * unsigned(d.headerwords);
  if (d.length < headerbytes)
    throw failure(path + ": damaged header: the file ends within its " +
                  std::to_string(d.headerwords) + "-word header");
  if (d.view.rr < 1)
    throw failure(path + ": damaged header: step " + std::to_string(d.view.rr) + " is below 1");

  d.perside = pointsperaxis(d.view.rr);
  d.expected = int64_t(d.perside) * d.perside;
  const uintmax_t pointbytes = d.length - headerbytes;
  d.present = int64_t(pointbytes / 2);
  const int64_t complete = d.present < d.expected ? d.present : d.expected;
  d.extrabytes = int64_t(pointbytes) - 2 * complete;

  d.counts.reserve(size_t(d.expected));
  scan(d.view.rr, [&](int16_t, int16_t) {
    d.counts.push_back(readcount(f.get()));
    return true;
  });
  if (std::ferror(f.get())) fail_errno("cannot read", path);
  return d;
}

std::string decimal(int hundredths) {
  const int a = std::abs(hundredths);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%d.%02d", hundredths < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

int creal(const juliaheader& h) { return h.crs == 0 ? -h.cr : h.cr; }
int cimag(const juliaheader& h) { return h.cis == 0 ? -h.ci : h.ci; }

}  // namespace tool
