// fractais-tool: inspect, convert and render the program's fractal data files from the
// command line. `fractais-tool --help` and `fractais-tool COMMAND --help` tell the use.
//
// The path of a command: this file declares the commands and their arguments (as text)
// and turns the parser's complaints into the tool's lines; arguments.cpp checks the
// arguments and makes the command's values (windows.cpp the window of a picture); the
// commands are info.cpp, topng.cpp, renderfile.cpp, image.cpp (its pixels in
// picture.cpp) and movie.cpp, which write through pngfile.cpp and output.cpp.
//
// Exit codes: 0 done, 2 a file, an argument or the output failed (one line on standard
// error says which; without arguments, the usage).
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "host/messages.h"
#include "platform/replace.h"
#include "tools/fractais-tool/arguments.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/help.h"
#include "tools/fractais-tool/movie.h"
#include "tools/fractais-tool/values.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using tool::failure;

// Options of several numbers take every number that follows, none included, so that a
// count that is wrong is told in the tool's words ("--window takes 3 numbers, got 6").
CLI::Option* numbers(CLI::Option* o, const char* names) {
  return o->expected(0, CLI::detail::expected_max_vector_size)->type_name(names);
}

// What such an option was given: CLI11 keeps one empty text for an option without values.
std::vector<std::string> numbersgiven(std::vector<std::string> values) {
  if (values.size() == 1 && values[0].empty()) values.clear();
  return values;
}

// Usage lines as the tool checks its arguments (CLI11 is told of no required argument, so
// that an unknown option is named before a missing one): the arguments a command needs
// are written without brackets.
class formatter : public tool::translated_formatter {
 public:
  std::string make_option_usage(const CLI::Option* o) const override {
    std::string usage = translated_formatter::make_option_usage(o);
    if (needed.count(o) == 0 || usage.size() < 2 || usage.front() != '[') return usage;
    return usage.substr(1, usage.size() - 2);
  }
  // The numbers an option takes are named ("--c CR CI"), without CLI11's "..." after them.
  std::string make_option_opts(const CLI::Option* o) const override {
    std::string opts = translated_formatter::make_option_opts(o);
    const std::string more = " ...";
    if (opts.size() >= more.size() &&
        opts.compare(opts.size() - more.size(), more.size(), more) == 0)
      opts.erase(opts.size() - more.size());
    return opts;
  }
  std::set<const CLI::Option*> needed;
};

void addkind(CLI::App* cmd, std::string& kind) {
  cmd->add_option("--kind", kind,
                  host::tr("read every file as this kind, whatever its name: mand, julia, or "
                           "map (julia.dem's Mandelbrot layout)"));
}

// --aa and --threads, as image and movie share them.
void addsampling(CLI::App* cmd, tool::imagearguments& a) {
  cmd->add_option("--aa", a.aa, host::tr("average N x N samples a pixel, 1 to 8"))
      ->capture_default_str()
      ->type_name("INT");
  cmd->add_option("--threads", a.threads, host::tr("threads (default: every core)"))
      ->type_name("INT");
}

// KIND LEFT TOP SPAN and --c, as render and image share them.
std::vector<CLI::Option*> addwindow(CLI::App* cmd, tool::windowarguments& w) {
  cmd->add_option("KIND", w.kind, host::tr("mand or julia"));
  std::vector<CLI::Option*> edges = {
      cmd->add_option("LEFT", w.left, host::tr("real part of the left edge, hundredths"))
          ->type_name("INT"),
      cmd->add_option("TOP", w.top,
                      host::tr("imaginary part of the top edge (growing downwards), hundredths"))
          ->type_name("INT"),
      cmd->add_option("SPAN", w.span,
                      host::tr("width covered (Julia: the square's side), hundredths"))
          ->type_name("INT")};
  numbers(cmd->add_option("--c", w.c,
                          host::tr("the Julia constant's real and imaginary part, hundredths")),
          "CR CI");
  return edges;
}

int given(const std::vector<CLI::Option*>& options) {
  int n = 0;
  for (const CLI::Option* o : options) n += o->count() > 0;
  return n;
}

// What the parser left over: an option it does not know, or an argument too many.
void refuseextras(const CLI::App& cmd) {
  for (const std::string& a : cmd.remaining()) {
    const bool option = a.size() > 1 && a[0] == '-' && (a[1] < '0' || a[1] > '9') && a[1] != '.';
    // The parser takes "-.5" for an option, not for a number.
    if (a.size() > 2 && a[0] == '-' && a[1] == '.' && a[2] >= '0' && a[2] <= '9')
      throw failure(
          host::trf("unexpected argument %s: write a negative decimal with a digit "
                    "before its point (-0%s)",
                    a.c_str(), a.c_str() + 1));
    throw failure(option ? host::trf("unknown option %s", a.c_str())
                         : host::trf("unexpected argument %s", a.c_str()));
  }
}

// The parser's own complaints that are left (an option without its value), in the tool's
// words: CLI11 begins its message with the option's name.
std::string parsefailure(const CLI::ParseError& e) {
  const std::string what = e.what();
  const size_t colon = what.find(':');
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && colon != std::string::npos)
    return host::trf("%s needs a value", what.substr(0, colon).c_str());
  return what.substr(0, what.find('\n'));
}

// The end of every help: how values are written, and what -o - does (`dash`).
std::string footer(const char* dash) {
  return std::string(host::tr("Values are in hundredths, as the screens take them (-200 means "
                              "-2.00); negative values are plain arguments (render mand -200 "
                              "-150 300 --step 2 -o mand.2).")) +
         " " + tool::numberforms() + " " + dash;
}

// A window's forms as the parser left them: which were given, and their numbers.
void parsedwindow(tool::windowforms& w, const std::vector<CLI::Option*>& edges,
                  const CLI::Option* decimals, const CLI::Option* center, const CLI::Option* span) {
  w.hundredths.edges = given(edges);
  w.hundredths.c = numbersgiven(w.hundredths.c);
  w.decimals = numbersgiven(w.decimals);
  w.center = numbersgiven(w.center);
  w.windowgiven = decimals->count() > 0;
  w.centergiven = center->count() > 0;
  w.spangiven = span->count() > 0;
}

// Each command: its subcommand and arguments declared on `app`, and, once parsed, its
// arguments checked (arguments.cpp) and the command run; gives the exit code.
struct infocommand {
  std::vector<std::string> files;
  std::string kind;
  bool json = false;
  CLI::App* cmd = nullptr;

  void declare(CLI::App& app, formatter& usage) {
    cmd = app.add_subcommand("info", host::tr("header fields and completeness of data files"));
    usage.needed.insert(
        cmd->add_option("files", files, host::tr("mand.N, julia.N or julia.dem files")));
    cmd->add_flag("--json", json, host::tr("one JSON object a line for every file"));
    addkind(cmd, kind);
  }
  int run() const {
    if (files.empty()) throw failure(host::tr("info needs the files to read"));
    return tool::info(files, tool::kindoption(kind), json) ? 0 : tool::kFailed;
  }
};

struct pngcommand {
  tool::pngarguments a;
  CLI::App* cmd = nullptr;

  void declare(CLI::App& app, formatter& usage) {
    cmd = app.add_subcommand(
        "png", host::tr("a data file as a 300x300 PNG, or a .pcx picture as a 640x480 PNG"));
    usage.needed.insert(
        cmd->add_option("file", a.file, host::tr("mand.N, julia.N, julia.dem or a .pcx picture")));
    cmd->add_option("-o,--output", a.out,
                    host::tr("the PNG to write, - for standard output (default: FILE.png)"));
    cmd->add_option("--scale", a.scale, host::tr("enlarge 1 to 16 times, without smoothing"))
        ->type_name("INT");
    cmd->add_flag("--fill", a.fill,
                  host::tr("paint each point's step x step block, not the point alone"));
    addkind(cmd, a.kind);
    cmd->footer(footer(host::tr("-o - writes the PNG to standard output.")));
  }
  int run() const {
    const tool::pngjob j = tool::checkpng(a);
    tool::png(j.file, j.kind, j.out, j.scale, j.fill);
    return 0;
  }
};

struct rendercommand {
  tool::renderarguments a;
  CLI::App* cmd = nullptr;
  std::vector<CLI::Option*> edges;

  void declare(CLI::App& app, formatter& usage) {
    cmd = app.add_subcommand(
        "render", host::tr("write the data file the program's renderer writes for these values"));
    edges = addwindow(cmd, a.window);
    usage.needed.insert(edges.begin(), edges.end());
    usage.needed.insert(cmd->get_option("KIND"));
    cmd->add_option("--step", a.step, host::tr("step between computed points, 1 to 99 (required)"))
        ->type_name("INT");
    cmd->add_option("-o,--output", a.out,
                    host::tr("the data file to write, - for standard output (required)"));
    cmd->footer(footer(host::tr("-o - writes the data file to standard output.")));
  }
  int run() {
    a.window.edges = given(edges);
    a.window.c = numbersgiven(a.window.c);
    const tool::renderjob j = tool::checkrender(a);
    tool::render(j.window, j.step, j.out);
    return 0;
  }
};

struct imagecommand {
  tool::imagearguments a;
  CLI::App* cmd = nullptr;
  std::vector<CLI::Option*> edges;
  CLI::Option *decimals = nullptr, *center = nullptr, *span = nullptr;
  bool verbose = false;

  void declare(CLI::App& app) {
    cmd = app.add_subcommand("image", host::tr("the same picture as a PNG of any size"));
    tool::windowforms& w = a.window;
    edges = addwindow(cmd, w.hundredths);
    decimals = numbers(
        cmd->add_option("--window", w.decimals,
                        host::tr("the window in decimals, in place of LEFT TOP SPAN (image mand "
                                 "--window -0.7453 0.1127 0.0005), rounded to single precision "
                                 "as hundredths are")),
        "LEFT TOP SPAN");
    center = numbers(cmd->add_option("--center", w.center,
                                     host::tr("the picture's centre in decimals, with --span "
                                              "(image mand --center -0.75 0 --span 3)")),
                     "CR CI");
    span = cmd->add_option("--span", w.span,
                           host::tr("with --center: the width of the window across the "
                                    "picture's shorter side, a decimal"))
               ->type_name("S");
    cmd->add_option("--from", w.from,
                    host::tr("the window (and a Julia file's c) of a mand.N or julia.N file, in "
                             "place of KIND LEFT TOP SPAN"))
        ->type_name("FILE");
    cmd->add_option("--size", a.size,
                    host::tr("width and height in pixels, up to 20000x20000 (required)"))
        ->type_name("WxH");
    addsampling(cmd, a);
    cmd->add_option("-o,--output", a.out,
                    host::tr("the PNG to write, - for standard output (required)"));
    cmd->add_flag("--verbose", verbose,
                  host::tr("name the size, the row kernel and the threads used"));
    cmd->footer(footer(host::tr("-o - writes the PNG to standard output.")));
  }
  int run() {
    tool::windowforms& w = a.window;
    parsedwindow(w, edges, decimals, center, span);
    const tool::imagejob j = tool::checkimage(a);
    tool::image(j.w, j.size, j.aa, j.threads, j.out, verbose);
    return 0;
  }
};

struct moviecommand {
  tool::moviearguments a;
  CLI::App* cmd = nullptr;
  std::vector<CLI::Option*> edges;
  CLI::Option *decimals = nullptr, *center = nullptr, *span = nullptr, *todecimals = nullptr,
              *tocenter = nullptr, *tospan = nullptr, *formatoption = nullptr;

  void declare(CLI::App& app) {
    cmd = app.add_subcommand(
        "movie",
        host::tr("a zoom from one window to another as an MP4 or WebM video of exact frames"));
    tool::windowforms& w = a.first.window;
    edges = addwindow(cmd, w.hundredths);
    decimals = numbers(cmd->add_option("--window", w.decimals,
                                       host::tr("the first window in decimals, as image takes it")),
                       "LEFT TOP SPAN");
    center = numbers(cmd->add_option("--center", w.center,
                                     host::tr("the first window's centre, with --span, as image "
                                              "takes it")),
                     "CR CI");
    span = cmd->add_option("--span", w.span, host::tr("with --center: the first window's span"))
               ->type_name("S");
    numbers(cmd->add_option("--to", a.to, host::tr("the last window, hundredths")),
            "LEFT TOP SPAN");
    todecimals = numbers(
        cmd->add_option("--to-window", a.last.decimals, host::tr("the last window in decimals")),
        "LEFT TOP SPAN");
    tocenter = numbers(cmd->add_option("--to-center", a.last.center,
                                       host::tr("the last window's centre, with --to-span")),
                       "CR CI");
    tospan = cmd->add_option("--to-span", a.last.span,
                             host::tr("with --to-center: the last window's span"))
                 ->type_name("S");
    numbers(cmd->add_option("--from", a.from,
                            host::tr("the windows (and c) of mand.N or julia.N files, in order, "
                                     "in place of the windows")),
            "FILE FILE...");
    cmd->add_option("--size", a.first.size, host::tr("width and height in pixels, even (required)"))
        ->type_name("WxH");
    cmd->add_option("--seconds", a.seconds, host::tr("the movie's length (required)"))
        ->type_name("S");
    cmd->add_option("--fps", a.fps, host::tr("frames a second, 1 to 240"))
        ->capture_default_str()
        ->type_name("N");
    addsampling(cmd, a.first);
    cmd->add_option("--frames", a.frames,
                    host::tr("also write the frames as DIR/frame-00001.png... and their windows "
                             "as DIR/windows.txt (a new folder)"))
        ->type_name("DIR");
    formatoption = cmd->add_option("--format", a.format,
                                   host::tr("the stream -o - writes: mp4 (fragmented) or webm"))
                       ->capture_default_str();
    cmd->add_flag("--quiet", a.quiet, host::tr("no progress line"));
    cmd->add_option("-o,--output", a.first.out,
                    host::tr("the .mp4 or .webm to write, - for standard output (required)"));
    cmd->footer(footer(host::tr("-o - writes a fragmented MP4 or a WebM to standard output.")));
  }
  int run() {
    parsedwindow(a.first.window, edges, decimals, center, span);
    parsedwindow(a.last, {}, todecimals, tocenter, tospan);  // its kind and c are the first's
    a.to = numbersgiven(a.to);
    a.from = numbersgiven(a.from);
    a.formatgiven = formatoption->count() > 0;
    tool::movie(tool::checkmovie(a));
    return 0;
  }
};

int run(int argc, char** argv) {
  CLI::App app{host::tr("Inspect, convert and render the fractal data files of fractais."),
               "fractais-tool"};
  const auto usage = std::make_shared<formatter>();
  app.formatter(usage);
  tool::help_in_users_language(app);
  app.require_subcommand(0, 1);
  // An option given twice takes its last value, as most commands do.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.allow_extras();
  app.set_version_flag("--version", "fractais-tool " FRACTAIS_VERSION,
                       host::tr("Display program version information and exit"));
  app.footer(footer(host::tr("-o - writes the output to standard output.")));
  infocommand info;
  pngcommand png;
  rendercommand render;
  imagecommand image;
  moviecommand movie;
  info.declare(app, *usage);
  png.declare(app, *usage);
  render.declare(app, *usage);
  image.declare(app);
  movie.declare(app);
  for (CLI::App* cmd : {info.cmd, png.cmd, render.cmd, image.cmd, movie.cmd}) cmd->allow_extras();

  if (argc < 2) {
    std::fputs(app.help().c_str(), stderr);
    return tool::kFailed;
  }
  const std::set<std::string> commands = {"info", "png", "render", "image", "movie"};
  if (argv[1][0] != '-' && commands.count(argv[1]) == 0)
    throw failure(host::trf(
        "unknown command \"%s\" (the commands are info, png, render, image and movie)", argv[1]));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    throw failure(parsefailure(e));
  }
  refuseextras(app);
  if (app.get_subcommands().empty())
    throw failure(
        host::tr("give a command: info, png, render, image or movie (fractais-tool --help)"));
  refuseextras(*app.get_subcommands()[0]);
  if (*info.cmd) return info.run();
  if (*png.cmd) return png.run();
  if (*render.cmd) return render.run();
  if (*movie.cmd) return movie.run();
  return image.run();
}

}  // namespace

int main(int argc, char** argv) {
  host::start_messages();
  // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
  // failed write, as under the program's machine, instead of the signal ending the tool.
  dos::take_file_size_signal();
#ifdef __GLIBC__
  // The threads of `image` share one malloc arena, grown in large steps and not given
  // back: an arena of a thread's own, and every growing or trimming of a heap, changes
  // the address space while the others run, which interrupts every processor running
  // one of them (about a millisecond at 4000 x 4000 on 15 threads here).
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
  int code = tool::kFailed;
  try {
    code = run(argc, argv);
  } catch (const std::bad_alloc&) {
    tool::report(host::tr("not enough memory"));
  } catch (const std::exception& e) {
    tool::report(e.what());
  }
  return tool::closestdout(code);
}
