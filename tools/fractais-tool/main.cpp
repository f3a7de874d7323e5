// fractais-tool: inspect, convert and render the program's fractal data files from the
// command line. `fractais-tool --help` and `fractais-tool COMMAND --help` tell the use.
//
// Exit codes: 0 done, 2 a file, an argument or the output failed (one line on standard
// error says which).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"

namespace {

using tool::failure;

constexpr int kMaxSide = 20000;

int16_t word(const std::string& name, long long v) {
  if (v < -32768 || v > 32767)
    throw failure(name + " " + std::to_string(v) + " is outside 16 bits (-32768 to 32767)");
  return int16_t(v);
}

void within(const std::string& name, long long v, long long lo, long long hi) {
  if (v < lo || v > hi)
    throw failure(name + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
                  std::to_string(hi));
}

tool::imagesize parsesize(const std::string& text) {
  const std::string bad = "--size " + text + ": ";
  const size_t x = text.find('x');
  long long w = 0, h = 0;
  auto number = [](const std::string& s, long long& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return !s.empty() && ec == std::errc() && p == end;
  };
  if (x == std::string::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h))
    throw failure(bad + "give the size as WIDTHxHEIGHT, e.g. 1920x1080");
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
    throw failure(bad + "width and height must be 1 to 20000");
  return {int(w), int(h)};
}

// The arguments the render and image commands share.
struct viewargs {
  std::string kind;
  long long x1 = 0, x2 = 0, span = 0;
  std::vector<long long> c;
  std::vector<CLI::Option*> edges;  // x1, x2, span

  // `required`: false where the command takes the window in other forms as well.
  void add(CLI::App* cmd, bool required = true) {
    cmd->add_option("kind", kind, "mand or julia")
        ->required(required)
        ->check(CLI::IsMember({"mand", "julia"}));
    edges = {
        cmd->add_option("x1", x1, "real part of the left edge, hundredths")->required(required),
        cmd->add_option("x2", x2, "imaginary part of the top edge (growing downwards), hundredths")
            ->required(required),
        cmd->add_option("span", span, "width covered (Julia: the square's side), hundredths")
            ->required(required)};
    cmd->add_option("--c", c, "the Julia constant's real and imaginary part, hundredths")
        ->expected(2)
        ->type_name("CR CI");
  }

  // How many of x1, x2 and span are given.
  int given() const {
    int n = 0;
    for (const CLI::Option* o : edges) n += o->count() > 0;
    return n;
  }

  tool::view get() const {
    tool::view v;
    v.julia = kind == "julia";
    v.x1 = word("x1", x1);
    v.x2 = word("x2", x2);
    v.span = word("span", span);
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
  app.footer(
      "Values are in hundredths, as the screens take them; negative values are plain "
      "arguments (render mand -200 -150 300 --step 2 -o mand.2).");

  std::vector<std::string> infofiles;
  bool json = false;
  CLI::App* info = app.add_subcommand("info", "header fields and completeness of data files");
  info->add_option("files", infofiles, "mand.N, julia.N or julia.dem files")->required();
  info->add_flag("--json", json, "one JSON object a line for every file");

  std::string pngin, pngout;
  int scale = 1;
  bool fill = false;
  CLI::App* png =
      app.add_subcommand("png", "a data file as a 300x300 PNG, or a .pcx picture as a 640x480 PNG");
  png->add_option("file", pngin, "mand.N, julia.N, julia.dem or a .pcx picture")->required();
  png->add_option("-o,--output", pngout, "the PNG to write (default: FILE.png)");
  png->add_option("--scale", scale, "enlarge 1 to 16 times, without smoothing");
  png->add_flag("--fill", fill, "paint each point's step x step block, not the point alone");

  viewargs rargs;
  long long step = 0;
  std::string rout;
  CLI::App* render = app.add_subcommand(
      "render", "write the data file the program's renderer writes for these values");
  rargs.add(render);
  render->add_option("--step", step, "step between computed points, 1 to 99")->required();
  render->add_option("-o,--output", rout, "the data file to write")->required();

  viewargs iargs;
  std::string size, iout, from;
  std::vector<std::string> decimals;
  long long aa = 1, threads = std::max(1u, std::thread::hardware_concurrency());
  CLI::App* image = app.add_subcommand("image", "the same picture as a PNG of any size");
  iargs.add(image, false);
  image
      ->add_option("--window", decimals,
                   "the window in decimals, in place of X1 X2 SPAN (image mand --window "
                   "-0.7453 0.1127 0.0005), rounded to single precision as hundredths are")
      ->expected(3)
      ->type_name("LEFT TOP SPAN");
  image
      ->add_option("--from", from,
                   "the window (and a Julia file's c) of a mand.N or julia.N file, in place "
                   "of KIND X1 X2 SPAN")
      ->type_name("FILE");
  image->add_option("--size", size, "width and height in pixels, up to 20000x20000")
      ->required()
      ->type_name("WxH");
  image->add_option("--aa", aa, "average N x N samples a pixel, 1 to 8")->capture_default_str();
  image->add_option("--threads", threads, "threads (default: every core)");
  image->add_option("-o,--output", iout, "the PNG to write")->required();

  const std::set<std::string> commands = {"info", "png", "render", "image"};
  if (argc > 1 && argv[1][0] != '-' && commands.count(argv[1]) == 0)
    throw failure(std::string("unknown command \"") + argv[1] +
                  "\" (the commands are info, png, render and image)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::string what = e.what();
    std::fprintf(stderr, "fractais-tool: %s\n", what.substr(0, what.find('\n')).c_str());
    return tool::kFailed;
  }

  if (*info) return tool::info(infofiles, json) ? 0 : tool::kFailed;
  if (*png) {
    within("--scale", scale, 1, 16);
    tool::png(pngin, pngout.empty() ? pngin + ".png" : pngout, scale, fill);
  } else if (*render) {
    const tool::view v = rargs.get();
    within("--step", step, 1, 99);
    tool::render(v, int16_t(step), rout);
  } else if (*image) {
    const tool::imagesize s = parsesize(size);
    within("--aa", aa, 1, 8);
    if (threads < 1) throw failure("--threads " + std::to_string(threads) + " is below 1");
    tool::window w;
    const int edges = iargs.given();
    if (!from.empty()) {
      if (!iargs.kind.empty() || !decimals.empty() || !iargs.c.empty())
        throw failure("--from takes the kind, the window and c from the file: give it alone");
      w = tool::ofdatafile(from);
    } else if (iargs.kind.empty()) {
      throw failure("image needs a kind (mand or julia) and a window, or --from FILE");
    } else if (!decimals.empty()) {
      if (edges) throw failure("give the window either as X1 X2 SPAN or as --window");
      iargs.x1 = iargs.x2 = iargs.span = 0;
      w = tool::indecimals(decimals[0], decimals[1], decimals[2], iargs.get(), s, int(aa));
    } else {
      if (edges < 3) throw failure("image needs the window: X1 X2 SPAN, or --window LEFT TOP SPAN");
      w = tool::inhundredths(iargs.get());
    }
    tool::image(w, s, int(aa), int(std::min<long long>(threads, 1024)), iout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fractais-tool: %s\n", e.what());
    return tool::kFailed;
  }
}
