/*
 * Reads a data file into one datafile struct and puts its values into words. readdatafile settles
 * the kind first, as the header's layout and the verdict on the length both depend on it, then
 * reads header and points in file order through one stream. The other functions work on the
 * finished struct or on plain hundredths.
 */
#include "tools/fractais-tool/datafiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/input.h"

namespace tool {

datafile readdatafile(const std::string& path, datakind kind) {
  datafile d;
  d.path = path;
  d.kind = kind != datakind::none ? kind : kindofname(path.c_str());
  if (d.kind == datakind::none)
    throw failure(
        host::trf("%s: unknown file kind (names are mand.N, julia.N and julia.dem; "
                  "--kind mand, julia or map reads a file of another name)",
                  path.c_str()));

  // Read-only is enough: the tool writes nothing to the files it reads.
  const input_file f = openinput(path);
  struct stat st;
  if (fstat(fileno(f.get()), &st) != 0) fail_errno("cannot read %s", path);
  d.length = uintmax_t(st.st_size);

  if (d.kind == datakind::julia) {
    d.julia = readjuliaheader(f.get());
    d.header = d.julia.view;
  } else {
    d.header = readviewheader(f.get());
  }
  d.reading = readingof(d.kind, d.header.rr, int64_t(d.length));
  const uintmax_t headerbytes = 2u * unsigned(headerwords(d.kind));
  if (d.reading.state == filestate::damaged) {
    // The step is the header's fifth word from its end.
    if (d.length < headerbytes - 8)
      throw failure(host::trf("%s damaged: the file ends before its step", path.c_str()));
    throw failure(
        host::trf("%s damaged: step %d is outside 1 to 99", path.c_str(), int(d.header.rr)));
  }

  d.perside = pointsperaxis(d.header.rr);
  // The lengths are unsigned, so a file shorter than its header would wrap round to a huge count
  // without this test.
  const uintmax_t pointbytes = d.length > headerbytes ? d.length - headerbytes : 0;
  d.present = int64_t(pointbytes / 2);
  d.extrabytes = int64_t(pointbytes) - 2 * int64_t(d.reading.points);

  errno = 0;
  d.counts.reserve(size_t(d.reading.whole));
  scan(d.header.rr, [&](int16_t, int16_t) {
    d.counts.push_back(readcount(f.get()));
    return true;
  });
  // A file that merely ends early does not set ferror and goes on as incomplete; this catches real
  // read errors.
  if (std::ferror(f.get())) {
    if (errno == 0) errno = EIO;
    fail_errno("cannot read %s", path);
  }
  return d;
}

std::string incompleteline(const datafile& d) {
  return host::trf("%s incomplete: %d of %d points", d.path.c_str(), int(d.reading.points),
                   int(d.reading.whole));
}

// The sign is printed apart because -50 / 100 is 0, which would lose it: -50 gives "-0.50".
std::string decimal(int hundredths) {
  const int a = std::abs(hundredths);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%d.%02d", hundredths < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

// A sign word of 0 means negative and any other value does not: crs 0 with cr 75 gives -75.
int creal(const juliaheader& h) { return h.crs == 0 ? -h.cr : h.cr; }
int cimag(const juliaheader& h) { return h.cis == 0 ? -h.ci : h.ci; }

}  // namespace tool
