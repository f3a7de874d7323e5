/*
 * Turns each command's text arguments into the typed job it runs with, throwing failure at the
 * first one that does not hold. Numbers go through word or within, which hand number a range and
 * its wording; need and takes cover what is absent or miscounted. checkwindow sorts out which form
 * of window was given, and hundredths supplies its kind and c. checkimage settles the size and the
 * samples before it asks for the window, and checkmovie builds on checkimage for the first window,
 * then calls checkwindow again for the last.
 */
#include "tools/fractais-tool/arguments.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <thread>

#include "host/messages.h"
#include "render/kernel.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/values.h"

namespace tool {

namespace {

// The refusal in sizeoption spells this limit out as text, so a new value has to be written there
// too.
constexpr int kMaxSide = 20000;
// More threads would only wait on each other.
constexpr long long kMostThreads = 1024;

// The bounds handed to number are those of int16_t, so the cast loses nothing from a value between
// them.
int16_t word(const std::string& name, const std::string& text) {
  return int16_t(
      number(name, text, -32768, 32767, host::tr("16 bits: -32768 to 32767"), unit::hundredths));
}

long long within(const std::string& name, const std::string& text, long long lo, long long hi) {
  return number(name, text, lo, hi, host::trf("%lld to %lld", lo, hi));
}

// `message` (translated) unless `given`.
void need(bool given, const char* message) {
  if (!given) throw failure(message);
}

// An option of `count` numbers, given with `got`.
void takes(const char* option, size_t count, size_t got) {
  if (got != count) throw failure(host::trf("%s takes %zu numbers, got %zu", option, count, got));
}

imagesize sizeoption(const std::string& text) {
  const size_t x = text.find('x');
  long long w = 0, h = 0;
  // from_chars takes no leading space or plus sign, but it would take a minus into a signed v,
  // hence the test for '-'. Requiring p == end refuses leftovers: "10x20x30" splits at the first
  // x, and "20x30" stops at its own x. A number too large for long long sets ec and is refused as
  // well.
  auto whole = [](const std::string& s, long long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return !s.empty() && s[0] != '-' && ec == std::errc() && p == end;
  };
  if (x == std::string::npos || !whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h))
    throw failure(
        host::trf("--size %s: give the size as WIDTHxHEIGHT, e.g. 1920x1080", text.c_str()));
  // Compared while still long long, so that a huge side is refused before the narrowing to int
  // below could change it.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
    throw failure(host::trf("--size %s: width and height must be 1 to 20000", text.c_str()));
  return {int(w), int(h)};
}

// The kind and c, with LEFT TOP SPAN when `withedges` (else left at 0).
hundredths_window hundredths(const windowarguments& a, bool withedges) {
  hundredths_window h;
  if (a.kind != "mand" && a.kind != "julia")
    throw failure(host::trf("KIND %s is neither mand nor julia", a.kind.c_str()));
  h.julia = a.kind == "julia";
  if (withedges) {
    h.left = word("LEFT", a.left);
    h.top = word("TOP", a.top);
    h.span = word("SPAN", a.span);
  }
  if (h.julia && a.c.empty()) throw failure(host::tr("julia needs its constant: --c CR CI"));
  if (!h.julia && !a.c.empty()) throw failure(host::tr("--c is for julia only"));
  if (h.julia) {
    takes("--c", 2, a.c.size());
    // The file keeps c as a sign and a 16-bit magnitude.
    h.cr = word("--c real part", a.c[0]);
    h.ci = word("--c imaginary part", a.c[1]);
    // word lets -32768 through, which is fine for an edge, but its magnitude 32768 is one more
    // than an int16_t holds; -32767 is the lowest part c can have.
    if (h.cr == -32768 || h.ci == -32768)
      throw failure(host::tr("--c -32768 has no 16-bit magnitude for the file's header"));
  }
  return h;
}

}  // namespace

// The match is exact, capitals included. Empty text gives none, which leaves readdatafile to go by
// the file's name.
datakind kindoption(const std::string& kind) {
  if (kind.empty()) return datakind::none;
  if (kind == "mand") return datakind::mandelbrot;
  if (kind == "julia") return datakind::julia;
  if (kind == "map") return datakind::map;
  throw failure(host::trf("--kind %s is none of mand, julia and map", kind.c_str()));
}

pngjob checkpng(const pngarguments& a) {
  need(!a.file.empty(), host::tr("png needs the file to draw"));
  // The default name is appended, not swapped for the extension, so mand.1 and mand.2 give
  // mand.1.png and mand.2.png instead of one shared name.
  return {a.file, a.out.empty() ? a.file + ".png" : a.out, kindoption(a.kind),
          int(within("--scale", a.scale, 1, 16)), a.fill};
}

renderjob checkrender(const renderarguments& a) {
  need(!a.window.kind.empty() && a.window.edges == 3, host::tr("render needs KIND LEFT TOP SPAN"));
  need(!a.step.empty(), host::tr("render needs --step, 1 to 99"));
  need(!a.out.empty(), host::tr("render needs -o FILE (- for standard output)"));
  // The window is checked ahead of the step's range, so with both wrong the message is about the
  // window.
  const hundredths_window w = hundredths(a.window, true);
  return {w, int16_t(within("--step", a.step, 1, 99)), a.out};
}

namespace {

// Whether any form of a window, its kind or c was given.
bool anywindow(const windowforms& a) {
  // --from is left out on purpose: the callers ask this question to find what clashes with it. A
  // --span without its --center counts too.
  const windowarguments& k = a.hundredths;
  return !k.kind.empty() || k.edges > 0 || !k.c.empty() || a.windowgiven || a.centergiven ||
         a.spangiven;
}

}  // namespace

window checkwindow(const windowforms& a, imagesize size, int aa) {
  const windowarguments& k = a.hundredths;
  // Each form counts once, however much of it was given: two edges with --window make 2 and are
  // refused below, while --center without --span makes 1 and gets its own message further down.
  const int forms = (k.edges > 0) + a.windowgiven + (a.centergiven || a.spangiven);
  // Comes before the kind is demanded, because here the file supplies the kind. Neither size nor
  // aa is used on this path.
  if (!a.from.empty()) {
    if (anywindow(a))
      throw failure(
          host::tr("--from takes the kind, the window and c from the file: give it alone"));
    return ofdatafile(a.from);
  }
  need(!k.kind.empty(),
       host::tr("image needs a kind (mand or julia) and a window, or --from FILE"));
  if (forms > 1)
    throw failure(host::tr(
        "give the window in one form: LEFT TOP SPAN, --window LEFT TOP SPAN, or --center CR CI "
        "--span S"));
  if (a.windowgiven) {
    // The count must be checked before the indexing on the next line. hundredths is called without
    // edges, as in this form LEFT, TOP and SPAN are empty text that word would have to read as
    // numbers.
    takes("--window", 3, a.decimals.size());
    return indecimals(a.decimals[0], a.decimals[1], a.decimals[2], hundredths(k, false), size, aa);
  }
  if (a.centergiven || a.spangiven) {
    need(a.centergiven, host::tr("--span goes with --center CR CI"));
    need(a.spangiven, host::tr("--center goes with --span S, the span across the shorter side"));
    takes("--center", 2, a.center.size());
    return centred(a.center[0], a.center[1], a.span, hundredths(k, false), size, aa);
  }
  // Reached with no form at all or with one to three edges, so an incomplete LEFT TOP SPAN is
  // refused here.
  need(k.edges == 3, host::tr("image needs the window: LEFT TOP SPAN, --window LEFT TOP SPAN, or "
                              "--center CR CI --span S"));
  const window w = inhundredths(hundredths(k, true));
  needwidth(w, "SPAN", k.span);
  return w;
}

imagejob checkimage(const imagearguments& a) {
  need(!a.size.empty(), host::tr("image needs --size WIDTHxHEIGHT"));
  need(!a.out.empty(), host::tr("image needs -o FILE (- for standard output)"));
  imagejob j;
  j.size = sizeoption(a.size);
  j.aa = int(within("--aa", a.aa, 1, 8));
  // hardware_concurrency may give 0 when the count is not known; max turns that into one thread.
  const long long t = a.threads.empty()
                          ? std::max(1u, std::thread::hardware_concurrency())
                          : number("--threads", a.threads, 1, LLONG_MAX, host::tr("at least 1"));
  // Cut to kMostThreads before the cast, since the user's number may be as large as LLONG_MAX:
  // 5000 becomes 1024.
  j.threads = int(std::min(t, kMostThreads));
  j.w = checkwindow(a.window, j.size, j.aa);
  j.out = a.out;
  // The rows' kernel the environment chooses, for image and movie alike.
  if (const std::string no = kernel::refused(); !no.empty()) throw failure(no);
  return j;
}

movieplan checkmovie(const moviearguments& a) {
  need(!a.seconds.empty(), host::tr("movie needs --seconds S"));
  if (a.format != "mp4" && a.format != "webm")
    throw failure(host::trf("--format %s: the formats are mp4 and webm", a.format.c_str()));
  // formatgiven is needed because format holds "mp4" even when the option was absent, so the text
  // alone cannot tell.
  if (a.formatgiven && a.first.out != "-")
    throw failure(host::tr("--format is for -o -: a file's extension chooses its format"));
  movieplan plan;
  plan.seconds = seconds_of(a.seconds);
  plan.fps = int(within("--fps", a.fps, 1, 240));
  plan.format = a.format == "webm" ? movieformat::webm : movieformat::mp4;
  imagearguments first = a.first;
  if (!a.from.empty()) {
    need(a.from.size() >= 2, host::tr("--from needs two files or more"));
    if (anywindow(first.window) || anywindow(a.last) || !a.to.empty())
      throw failure(
          host::tr("--from takes the kinds, the windows and c from the files: give it alone"));
    // The first file stands in for the window, for the checks of the other arguments.
    first.window.from = a.from[0];
  }
  // With --from, j.w is the first file's window and goes unused: moviepath_of makes the path from
  // the whole list, that file included.
  const imagejob j = checkimage(first);
  plan.size = j.size;
  plan.aa = j.aa;
  plan.threads = j.threads;
  plan.out = j.out;
  plan.frames = a.frames;
  plan.quiet = a.quiet;
  if (!a.from.empty()) {
    plan.path = moviepath_of(a.from);
    return plan;
  }
  need(!a.to.empty() || a.last.windowgiven || a.last.centergiven || a.last.spangiven,
       host::tr("movie needs its last window: --to, --to-window or --to-center"));
  windowforms last = a.last;
  last.hundredths = first.window.hundredths;  // the kind and c
  // The copy above brings the first window's edge count along, and this line must replace it. With
  // --to-window the count becomes 0 and checkwindow sees one form; left at 3, it would see two and
  // refuse the command.
  last.hundredths.edges = int(a.to.size());
  if (!a.to.empty()) {
    takes("--to", 3, a.to.size());
    last.hundredths.left = a.to[0];
    last.hundredths.top = a.to[1];
    last.hundredths.span = a.to[2];
  }
  plan.path = {j.w, checkwindow(last, j.size, j.aa)};
  return plan;
}

}  // namespace tool
