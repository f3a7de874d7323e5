// `info`: every header field of a data file with its meaning, and how complete it is.
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/escape.h"
#include "host/messages.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace {

// name is a fixed word, the same in every language, so that programs reading the JSON can rely on
// it; title goes through host::tr.
struct kindwords {
  const char* name;   // in JSON
  const char* title;  // in the text
};

kindwords words(datakind k) {
  switch (k) {
    case datakind::mandelbrot:
      return {"mandelbrot", host::tr("Mandelbrot picture")};
    case datakind::julia:
      return {"julia", host::tr("Julia picture")};
    case datakind::map:
      return {"map", host::tr("map of the Julia screen (Mandelbrot layout)")};
    case datakind::none:
      // Not reached for a file that was read, as readdatafile throws when the kind is none; the
      // return below covers the value all the same.
      break;
  }
  return {"none", ""};
}

// re + im·i from hundredths: "-2.00 - 1.50i".
std::string complex(int re, int im) {
  // The sign of im becomes the operator, so decimal gets the magnitude and no second minus
  // appears; an im of 0 reads "+ 0.00i".
  return decimal(re) + (im < 0 ? " - " : " + ") + decimal(std::abs(im)) + "i";
}

// Divides by 100.0 because whole-number division would turn -150 into -1 instead of -1.5.
double units(int hundredths) { return hundredths / 100.0; }

nlohmann::json complexjson(int re, int im) { return {{"re", units(re)}, {"im", units(im)}}; }

// The "header" object keeps the words as they stand in the file, while "view" and "c" hold the
// same values divided by 100. The far corner is added up as int, so a left edge of 32767 with a
// width of 300 does not wrap.
nlohmann::json asjson(const datafile& d) {
  const viewheader& v = d.header;
  const bool complete = d.reading.state == filestate::complete;
  nlohmann::json header = nlohmann::json::object();
  if (d.kind == datakind::julia) {
    header["crs"] = d.julia.crs;
    header["cr"] = d.julia.cr;
    header["cis"] = d.julia.cis;
    header["ci"] = d.julia.ci;
  }
  header["rr"] = v.rr;
  header["x1"] = v.x1;
  header["x2"] = v.x2;
  header["x3"] = v.x3;
  header["x4"] = v.x4;
  nlohmann::json j = {
      {"file", d.path},  // replaced below when it is not UTF-8
      {"kind", words(d.kind).name},
      {"length", d.length},
      {"header", header},
      {"step", v.rr},
      {"view",
       {{"left", units(v.x1)},
        {"top", units(v.x2)},
        {"width", units(v.x3)},
        {"height", units(v.x4)},
        {"top_left", complexjson(v.x1, v.x2)},
        {"bottom_right", complexjson(v.x1 + v.x3, v.x2 + v.x4)}}},
      {"points_per_axis", d.perside},
      {"points_expected", d.reading.whole},
      {"points_present", d.present},
      {"complete", complete},
      {"short_by", d.reading.whole - d.reading.points},
      {"extra_bytes", d.extrabytes},
  };
  if (d.kind == datakind::julia) j["c"] = complexjson(creal(d.julia), cimag(d.julia));
  return j;
}

// The object as one line. JSON text is UTF-8: a path that is not keeps its bytes as \xNN
// (and its backslashes doubled), with "file_escaped": true to say so.
std::string jsonline(nlohmann::json j) {
  // dump throws type_error on a string that is not UTF-8, and the path is the one string here that
  // comes from outside. The object is taken by value, so it can be altered and dumped a second
  // time.
  try {
    return j.dump();
  } catch (const nlohmann::json::type_error&) {
    j["file"] = host::escaped(j["file"].get<std::string>());
    j["file_escaped"] = true;
    return j.dump();
  }
}

std::string astext(const datafile& d) {
  const viewheader& v = d.header;
  std::ostringstream o;
  o << host::escaped(d.path) << ": " << words(d.kind).title << "\n";
  // A header cut short reads its missing words as -1: those are said to be missing.
  int word = 0;
  // Each call stands for the next 16-bit word of the file, so the calls must keep the header's
  // order, a Julia file's four constant words first. With a length of 7, word 3 ends at byte 6 and
  // is shown, but word 4 would need 8 bytes and is reported missing.
  auto line = [&](const std::string& field, const std::string& meaning) {
    char label[32];
    std::snprintf(label, sizeof label, "  %-6s", field.c_str());
    const bool missing = 2u * unsigned(++word) > d.length;
    o << label << (missing ? host::tr("missing: the file ends before this word") : meaning) << "\n";
  };
  if (d.kind == datakind::julia) {
    const juliaheader& h = d.julia;
    line("crs", h.crs == 0 ? host::trf("%d: real part of c negative", int(h.crs))
                           : host::trf("%d: real part of c zero or positive", int(h.crs)));
    line("cr", host::trf("%d: its magnitude, hundredths", int(h.cr)));
    line("cis", h.cis == 0 ? host::trf("%d: imaginary part of c negative", int(h.cis))
                           : host::trf("%d: imaginary part of c zero or positive", int(h.cis)));
    line("ci", host::trf("%d: its magnitude, hundredths", int(h.ci)));
  }
  line("rr", host::trf("%d: step between computed points, pixels", int(v.rr)));
  line("x1", host::trf("%d: real part of the left column, hundredths (%s)", int(v.x1),
                       decimal(v.x1).c_str()));
  line("x2", host::trf("%d: imaginary part of the top row, hundredths (%s, growing downwards)",
                       int(v.x2), decimal(v.x2).c_str()));
  line("x3", host::trf("%d: horizontal span of the 300 columns, hundredths (%s)", int(v.x3),
                       decimal(v.x3).c_str()));
  line("x4", host::trf("%d: vertical span of the 300 rows, hundredths (%s)", int(v.x4),
                       decimal(v.x4).c_str()));
  // word now holds the number of header words, 5 or 9 for a Julia file. If the last of them is
  // missing, the corners would be worked out from a filler -1, so the line is left out.
  if (2u * unsigned(word) <= d.length)
    o << "  "
      << host::trf("view window: %s at the top left to %s at the bottom right",
                   complex(v.x1, v.x2).c_str(), complex(v.x1 + v.x3, v.x2 + v.x4).c_str())
      << "\n";
  if (d.kind == datakind::julia) o << "  c = " << complex(creal(d.julia), cimag(d.julia)) << "\n";
  // int64_t is long on some platforms and long long on others; the cast makes it fit %lld on both.
  const auto count = [](int64_t n) { return static_cast<long long>(n); };
  o << "  "
    << host::trf("points: %d x %d = %lld expected, %lld present", int(d.perside), int(d.perside),
                 count(d.reading.whole), count(d.present))
    << ": ";
  if (d.reading.state == filestate::complete)
    o << host::tr("complete");
  else
    o << host::trf("incomplete, short by %d", int(d.reading.whole - d.reading.points));
  if (d.extrabytes > 0)
    o << ", "
      << (d.extrabytes == 1 ? host::trf("%lld byte after the last point", count(d.extrabytes))
                            : host::trf("%lld bytes after the last point", count(d.extrabytes)));
  o << "\n  " << host::trf("file length: %llu bytes", static_cast<unsigned long long>(d.length))
    << "\n";
  return o.str();
}

}  // namespace

// A failure while reading one file is reported and the loop goes on to the next, with the result
// false at the end. The output check stands outside the try, so its failure leaves the function
// and stops the loop.
bool info(const std::vector<std::string>& paths, datakind kind, bool json) {
  bool all = true;
  bool first = true;
  for (const std::string& p : paths) {
    try {
      const datafile d = readdatafile(p, kind);
      if (json) {
        std::cout << jsonline(asjson(d)) << "\n";
      } else {
        std::cout << (first ? "" : "\n") << astext(d);
        // Cleared only after a text was printed, so files that fail before the first good one do
        // not cause a blank line at the top.
        first = false;
      }
    } catch (const failure& e) {
      report(e.what());
      all = false;
    }
    // Output that cannot be written ends the command: the rest would be lost as well.
    errno = 0;
    // cout shares stdout's buffer under the default synchronisation, so this flush covers what was
    // written through cout. ferror also catches a write that failed earlier, when errno may no
    // longer say why; EIO then stands in for the reason.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      if (errno == 0) errno = EIO;
      fail_errno("cannot write %s", host::tr("standard output"));
    }
  }
  return all;
}

}  // namespace tool
