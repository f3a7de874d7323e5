// fractais-tool: inspect, convert and render the program's fractal data files from the
// command line. `fractais-tool --help` and `fractais-tool COMMAND --help` tell the use.
//
// Exit codes: 0 done, 2 a file, an argument or the output failed (one line on standard
// error says which; without arguments, the usage).
#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/values.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using tool::failure;
using tool::number;

constexpr int kMaxSide = 20000;

int16_t word(const std::string& name, const std::string& text) {
  return int16_t(
      number(name, text, -32768, 32767, "16 bits: -32768 to 32767", tool::unit::hundredths));
}

long long within(const std::string& name, const std::string& text, long long lo, long long hi) {
  return number(name, text, lo, hi, std::to_string(lo) + " to " + std::to_string(hi));
}

tool::imagesize parsesize(const std::string& text) {
  const std::string bad = "--size " + text + ": ";
  const size_t x = text.find('x');
  long long w = 0, h = 0;
  auto number = [](const std::string& s, long long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return !s.empty() && s[0] != '-' && ec == std::errc() && p == end;
  };
  if (x == std::string::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h))
    throw failure(bad + "give the size as WIDTHxHEIGHT, e.g. 1920x1080");
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
    throw failure(bad + "width and height must be 1 to 20000");
  return {int(w), int(h)};
}

// --kind for files whose names do not tell it.
datakind kindnamed(const std::string& kind) {
  if (kind == "mand") return datakind::mandelbrot;
  if (kind == "julia") return datakind::julia;
  if (kind == "map") return datakind::map;
  return datakind::none;
}

void addkind(CLI::App* cmd, std::string& kind) {
  cmd->add_option("--kind", kind,
                  "read every file as this kind, whatever its name: mand, julia, or map "
                  "(julia.dem's Mandelbrot layout)")
      ->check(CLI::IsMember({"mand", "julia", "map"}));
}

// The arguments the render and image commands share.
struct viewargs {
  std::string kind, left, top, span;
  std::vector<std::string> c;
  std::vector<CLI::Option*> edges;  // LEFT, TOP, SPAN

  // `required`: false where the command takes the window in other forms as well.
  void add(CLI::App* cmd, bool required = true) {
    cmd->add_option("KIND", kind, "mand or julia")
        ->required(required)
        ->check(CLI::IsMember({"mand", "julia"}));
    edges = {cmd->add_option("LEFT", left, "real part of the left edge, hundredths")
                 ->required(required)
                 ->type_name("INT"),
             cmd->add_option("TOP", top,
                             "imaginary part of the top edge (growing downwards), hundredths")
                 ->required(required)
                 ->type_name("INT"),
             cmd->add_option("SPAN", span, "width covered (Julia: the square's side), hundredths")
                 ->required(required)
                 ->type_name("INT")};
    cmd->add_option("--c", c, "the Julia constant's real and imaginary part, hundredths")
        ->expected(2)
        ->type_name("CR CI");
  }

  // How many of LEFT, TOP and SPAN are given.
  int given() const {
    int n = 0;
    for (const CLI::Option* o : edges) n += o->count() > 0;
    return n;
  }

  // The kind and c, with the window in hundredths when `withedges` (else left at 0).
  tool::view get(bool withedges = true) const {
    tool::view v;
    v.julia = kind == "julia";
    if (withedges) {
      v.x1 = word("LEFT", left);
      v.x2 = word("TOP", top);
      v.span = word("SPAN", span);
    }
    if (v.julia && c.empty()) throw failure("julia needs its constant: --c CR CI");
    if (!v.julia && !c.empty()) throw failure("--c is for julia only");
    if (v.julia) {
      // The file keeps c as a sign and a 16-bit magnitude.
      v.cr = word("--c real part", c[0]);
      v.ci = word("--c imaginary part", c[1]);
      if (v.cr == -32768 || v.ci == -32768)
        throw failure("--c -32768 has no 16-bit magnitude for the file's header");
    }
    return v;
  }
};

int run(int argc, char** argv) {
  CLI::App app{"Inspect, convert and render the fractal data files of fractais.", "fractais-tool"};
  app.require_subcommand(1, 1);
  app.set_version_flag("--version", "fractais-tool " FRACTAIS_VERSION);
  app.footer(
      "Values are in hundredths, as the screens take them (-200 means -2.00); negative "
      "values are plain arguments (render mand -200 -150 300 --step 2 -o mand.2). "
      "-o - writes a PNG to standard output.");

  std::vector<std::string> infofiles;
  std::string infokind;
  bool json = false;
  CLI::App* info = app.add_subcommand("info", "header fields and completeness of data files");
  info->add_option("files", infofiles, "mand.N, julia.N or julia.dem files")->required();
  info->add_flag("--json", json, "one JSON object a line for every file");
  addkind(info, infokind);

  std::string pngin, pngout, pngkind, scale = "1";
  bool fill = false;
  CLI::App* png =
      app.add_subcommand("png", "a data file as a 300x300 PNG, or a .pcx picture as a 640x480 PNG");
  png->add_option("file", pngin, "mand.N, julia.N, julia.dem or a .pcx picture")->required();
  png->add_option("-o,--output", pngout,
                  "the PNG to write, - for standard output (default: FILE.png)");
  png->add_option("--scale", scale, "enlarge 1 to 16 times, without smoothing")->type_name("INT");
  png->add_flag("--fill", fill, "paint each point's step x step block, not the point alone");
  addkind(png, pngkind);

  viewargs rargs;
  std::string step, rout;
  CLI::App* render = app.add_subcommand(
      "render", "write the data file the program's renderer writes for these values");
  rargs.add(render);
  render->add_option("--step", step, "step between computed points, 1 to 99")
      ->required()
      ->type_name("INT");
  render->add_option("-o,--output", rout, "the data file to write")->required();

  viewargs iargs;
  std::string size, iout, from,
      aa = "1", threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::string> decimals;
  CLI::App* image = app.add_subcommand("image", "the same picture as a PNG of any size");
  iargs.add(image, false);
  image
      ->add_option("--window", decimals,
                   "the window in decimals, in place of LEFT TOP SPAN (image mand --window "
                   "-0.7453 0.1127 0.0005), rounded to single precision as hundredths are")
      ->expected(3)
      ->type_name("LEFT TOP SPAN");
  image
      ->add_option("--from", from,
                   "the window (and a Julia file's c) of a mand.N or julia.N file, in place "
                   "of KIND LEFT TOP SPAN")
      ->type_name("FILE");
  image->add_option("--size", size, "width and height in pixels, up to 20000x20000")
      ->required()
      ->type_name("WxH");
  image->add_option("--aa", aa, "average N x N samples a pixel, 1 to 8")
      ->capture_default_str()
      ->type_name("INT");
  image->add_option("--threads", threads, "threads (default: every core)")->type_name("INT");
  image->add_option("-o,--output", iout, "the PNG to write, - for standard output")->required();
  bool verbose = false;
  image->add_flag("--verbose", verbose, "name the size, the row kernel and the threads used");

  if (argc < 2) {
    std::fputs(app.help().c_str(), stderr);
    return tool::kFailed;
  }
  const std::set<std::string> commands = {"info", "png", "render", "image"};
  if (argv[1][0] != '-' && commands.count(argv[1]) == 0)
    throw failure(std::string("unknown command \"") + argv[1] +
                  "\" (the commands are info, png, render and image)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::string what = e.what();
    tool::report(what.substr(0, what.find('\n')));
    return tool::kFailed;
  }

  if (*info) return tool::info(infofiles, kindnamed(infokind), json) ? 0 : tool::kFailed;
  if (*png) {
    const int s = int(within("--scale", scale, 1, 16));
    tool::png(pngin, kindnamed(pngkind), pngout.empty() ? pngin + ".png" : pngout, s, fill);
  } else if (*render) {
    const tool::view v = rargs.get();
    const auto s = int16_t(within("--step", step, 1, 99));
    tool::render(v, s, rout);
  } else if (*image) {
    const tool::imagesize s = parsesize(size);
    const int a = int(within("--aa", aa, 1, 8));
    // More than 1024 threads would only wait on each other.
    const long long t = number("--threads", threads, 1, LLONG_MAX, "at least 1");
    tool::window w;
    const int edges = iargs.given();
    if (!from.empty()) {
      if (!iargs.kind.empty() || !decimals.empty() || !iargs.c.empty())
        throw failure("--from takes the kind, the window and c from the file: give it alone");
      w = tool::ofdatafile(from);
    } else if (iargs.kind.empty()) {
      throw failure("image needs a kind (mand or julia) and a window, or --from FILE");
    } else if (!decimals.empty()) {
      if (edges) throw failure("give the window either as LEFT TOP SPAN or as --window");
      w = tool::indecimals(decimals[0], decimals[1], decimals[2], iargs.get(false), s, a);
    } else {
      if (edges < 3)
        throw failure("image needs the window: LEFT TOP SPAN, or --window LEFT TOP SPAN");
      w = tool::inhundredths(iargs.get());
    }
    tool::image(w, s, a, int(std::min<long long>(t, 1024)), iout, verbose);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
  // failed write, as under the program's machine, instead of the signal ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // The threads of `image` share one malloc arena, grown in large steps and not given
  // back: an arena of a thread's own, and every growing or trimming of a heap, changes
  // the address space while the others run, which interrupts every processor running
  // one of them (about a millisecond at 4000 x 4000 on 15 threads here).
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    tool::report("not enough memory");
  } catch (const std::exception& e) {
    tool::report(e.what());
  }
  return tool::kFailed;
}
