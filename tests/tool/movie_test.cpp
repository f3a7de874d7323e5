// fractais-tool movie as its user runs it: what ffprobe reads in its videos, its frames
// against the pictures `image` makes of their windows, the motion in those windows, and
// every refusal and interruption leaving the folder as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/tool/tool_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_bytes;
using testsupport::scratch_dir;
using tooltest::names_in;
using tooltest::result;
using tooltest::tool;

using args = std::vector<std::string>;

args with(args a, const args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const args kDive = {"mand", "-200", "-150", "300", "--to-window", "-0.7453", "0.1127", "0.0005"};

// `movie` through `path` with the options `more`, and where they do not say otherwise,
// small and half a second at 30 frames a second (15 frames) into m.mp4.
args movie(const args& path, const args& more = {}) {
  args a = with(with({"movie"}, path), more);
  for (const args& fallback :
       {args{"--size", "64x48"}, args{"--seconds", "0.5"}, args{"-o", "m.mp4"}})
    if (std::find(more.begin(), more.end(), fallback[0]) == more.end()) a = with(a, fallback);
  return a;
}

std::string shown(const args& a) {
  std::string text;
  for (const std::string& s : a) text += s + " ";
  return text;
}

std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
  }
  return text;
}

// What ffprobe reads of the first video stream: codec_name, width, height, pix_fmt,
// nb_read_frames (decoded), duration.
std::map<std::string, std::string> probe(const std::string& path) {
  std::istringstream lines(
      output_of("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                "stream=codec_name,width,height,pix_fmt,nb_read_frames:format=duration "
                "-of default=noprint_wrappers=1 '" +
                path + "'"));
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

struct window {
  double left, top, span;
};

std::vector<window> windows_in(const std::string& path) {
  std::vector<window> w;
  std::ifstream in(path);
  for (window v; in >> v.left >> v.top >> v.span;) w.push_back(v);
  return w;
}

std::vector<std::string> lines_in(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

size_t offset_of(const std::vector<uint8_t>& bytes, const std::string& tag) {
  return size_t(std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end()) - bytes.begin());
}

TEST(ToolMovie, VideosHoldTheirFramesInTheirCodec) {
  const std::string dir = scratch_dir("tool_movie_videos");
  const struct {
    args extra;
    std::string file, codec, frames;
    double seconds;
  } cases[] = {
      {{"-o", "dive.mp4"}, "dive.mp4", "h264", "15", 0.5},
      {{"-o", "dive.WebM"}, "dive.WebM", "vp9", "15", 0.5},
      // Standard output (here a file it does not seek in): a fragmented MP4, a WebM.
      {{"-o", "-"}, "", "h264", "15", 0.5},
      {{"-o", "-", "--format", "webm"}, "", "vp9", "15", 0.5},
      {{"-o", "dive.mp4", "--fps", "24", "--seconds", "1.5", "--aa", "2"},
       "dive.mp4",
       "h264",
       "36",
       1.5},
  };
  ASSERT_EQ(
      tool(dir, {"image", "mand", "-200", "-150", "300", "--size", "64x48", "-o", "first.png"})
          .code,
      0);
  for (const auto& c : cases) {
    const args a = movie(kDive, c.extra);
    SCOPED_TRACE(shown(a));
    const result r = tool(dir, a);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string path = c.file.empty() ? dir + ".out" : dir + "/" + c.file;
    const auto got = probe(path);
    EXPECT_EQ(got.at("codec_name"), c.codec);
    EXPECT_EQ(got.at("width"), "64");
    EXPECT_EQ(got.at("height"), "48");
    EXPECT_EQ(got.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(got.at("nb_read_frames"), c.frames);
    if (!c.file.empty()) {
      EXPECT_NEAR(std::stod(got.at("duration")), c.seconds, 0.01);
    }
    const std::vector<uint8_t> bytes = read_bytes(path);
    // The first frame decoded is the first window's picture, to the codec's loss: a
    // colour or range confused would be far off.
    const std::string raw =
        output_of("ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    const std::vector<uint8_t> first = testsupport::read_png(dir + "/first.png").rgb;
    ASSERT_EQ(raw.size(), first.size());
    double off = 0;
    for (size_t i = 0; i < raw.size(); ++i) off += std::abs(int(uint8_t(raw[i])) - int(first[i]));
    EXPECT_LT(off / double(raw.size()), 20);  // about 8; with chroma swapped, 110
    if (c.file == "dive.mp4") {               // the index before the pictures, for streaming
      EXPECT_LT(offset_of(bytes, "moov"), offset_of(bytes, "mdat"));
    }
    if (c.file.empty() && c.codec == "h264") {
      EXPECT_LT(offset_of(bytes, "moof"), bytes.size());
    }
    fs::remove(path);
  }
  EXPECT_EQ(names_in(dir), std::set<std::string>{"first.png"});
}

// Data files the tool renders as the program does: three Mandelbrot windows going in,
// and two Julia windows of one c and one of another.
std::string folder_with_renderings(const std::string& name) {
  std::string dir = scratch_dir(name);
  for (const args& a : {args{"mand", "-200", "-150", "300", "-o", "mand.2"},
                        args{"mand", "-80", "10", "40", "-o", "mand.3"},
                        args{"mand", "-60", "20", "10", "-o", "mand.4"},
                        args{"julia", "-200", "-200", "400", "--c", "-75", "10", "-o", "julia.2"},
                        args{"julia", "-50", "-40", "60", "--c", "-75", "10", "-o", "julia.3"},
                        args{"julia", "-50", "-40", "60", "--c", "-70", "10", "-o", "julia.4"}})
    EXPECT_EQ(tool(dir, with(with({"render"}, a), {"--step", "9"})).code, 0);
  return dir;
}

// Every frame of a movie is `image --window` of its windows.txt line, byte for byte; the
// span shrinks by one factor a frame, across the legs too; the first and last frames are
// the first and last windows.
TEST(ToolMovie, FramesAreTheImagesOfTheirWindows) {
  const std::string dir = folder_with_renderings("tool_movie_frames");
  const struct {
    args path, image;  // the movie's windows; image's kind and c
    std::string first, last;
  } cases[] = {
      {{"--from", "mand.2", "mand.3", "mand.4"}, {"mand"}, "-2 -1.5 3", "-0.6 0.2 0.1"},
      {{"julia", "-200", "-200", "400", "--c", "-75", "10", "--to", "-50", "-40", "60"},
       {"julia", "--c", "-75", "10"},
       "-2 -2 4",
       "-0.5 -0.4 0.6"},
      {{"--from", "julia.2", "julia.3"}, {"julia", "--c", "-75", "10"}, "-2 -2 4", "-0.5 -0.4 0.6"},
      {with(kDive, {"--aa", "3"}), {"mand", "--aa", "3"}, "-2 -1.5 3", "-0.7453 0.1127 0.0005"},
      // Centres as image takes them: the span across the shorter side (here the height).
      {{"mand", "--center", "-0.5", "0", "--span", "3", "--to-center", "-0.7453", "0.1127",
        "--to-span", "0.0005"},
       {"mand"},
       "-2.5 -1.5 4",
       "-0.7456333 0.11245 0.00066666666"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path[1]);
    fs::remove_all(dir + "/fr");
    const result r = tool(dir, movie(c.path, {"--frames", "fr"}));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = lines_in(dir + "/fr/windows.txt");
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), c.last);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::istringstream l(lines[i]);
      std::string left, top, span;
      l >> left >> top >> span;
      args image = {"image", c.image[0], "--window", left, top,
                    span,    "--size",   "64x48",    "-o", "x.png"};
      image.insert(image.end(), c.image.begin() + 1, c.image.end());
      ASSERT_EQ(tool(dir, image).code, 0) << lines[i];
      char name[64];
      std::snprintf(name, sizeof name, "/fr/frame-%05d.png", int(i + 1));
      EXPECT_EQ(read_bytes(dir + "/x.png"), read_bytes(dir + name)) << "frame " << i + 1;
    }
    const std::vector<window> w = windows_in(dir + "/fr/windows.txt");
    const double factor = w[1].span / w[0].span;
    EXPECT_LT(factor, 1);
    for (size_t i = 1; i < w.size(); ++i)
      EXPECT_NEAR(w[i].span / w[i - 1].span, factor, 1e-5) << "frame " << i + 1;
  }
  EXPECT_EQ(names_in(dir + "/fr").size(), 16u);
}

// Within a leg the point at the same place in its first and last windows stays on its
// pixel; a leg between windows of one span pans at one speed.
TEST(ToolMovie, TheFixedPointStaysAndAPanGoesEvenly) {
  const std::string dir = scratch_dir("tool_movie_motion");
  const struct {
    args path;
    bool pan;
  } cases[] = {
      {kDive, false},
      {{"mand", "-200", "-150", "300", "--to", "100", "50", "30"}, false},   // out of the corner
      {{"mand", "-30", "-20", "10", "--to", "-200", "-150", "300"}, false},  // zooming out
      {{"mand", "-200", "-150", "100", "--to", "0", "50", "100"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path[1] + " to " + c.path.back());
    fs::remove_all(dir + "/fr");
    ASSERT_EQ(tool(dir, movie(c.path, {"--frames", "fr"})).code, 0);
    const std::vector<window> w = windows_in(dir + "/fr/windows.txt");
    ASSERT_EQ(w.size(), 15u);
    const window &a = w.front(), &b = w.back();
    if (c.pan) {
      for (size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) / double(w.size() - 1);
        EXPECT_EQ(w[i].span, a.span);
        EXPECT_NEAR(w[i].left, a.left + t * (b.left - a.left), 1e-6) << i;
        EXPECT_NEAR(w[i].top, a.top + t * (b.top - a.top), 1e-6) << i;
      }
      continue;
    }
    const double r = b.span / a.span;
    const double px = (b.left - r * a.left) / (1 - r), py = (b.top - r * a.top) / (1 - r);
    for (const window& v : w) {
      EXPECT_NEAR((px - v.left) / v.span * 64, (px - a.left) / a.span * 64, 0.02);
      EXPECT_NEAR((py - v.top) / v.span * 64, (py - a.top) / a.span * 64, 0.02);
    }
  }
}

TEST(ToolMovie, RefusalsNameTheirCauseAndLeaveNothing) {
  const std::string dir = folder_with_renderings("tool_movie_refusals");
  std::ofstream(dir + "/mand.5", std::ios::binary) << std::string(6, '\0');  // cut header
  std::vector<uint8_t> flat = read_bytes(dir + "/mand.3");  // its span (the fourth word) 0
  flat[6] = flat[7] = 0;
  std::ofstream(dir + "/mand.6", std::ios::binary)
      .write(reinterpret_cast<const char*>(flat.data()), std::streamsize(flat.size()));
  const std::set<std::string> names = names_in(dir);
  const struct {
    args a;
    std::string message;
  } cases[] = {
      {{"--from", "mand.2", "julia.3"}, "julia.3 is a Julia file and mand.2 a Mandelbrot file"},
      {{"--from", "julia.2", "julia.3", "julia.4"},
       "julia.4 has c = -0.7+0.1i and julia.2 c = -0.75+0.1i"},
      {{"--from", "mand.2", "mand.5"}, "mand.5 damaged"},
      {{"--from", "mand.2", "absent.3"}, "absent.3"},
      {{"--from", "mand.2", "mand.6"}, "mand.6: its span 0 is not above 0"},
      {{"--from", "mand.2", "mand.3", "--to", "1", "2", "3"}, "give it alone"},
      {{"--from", "mand.2", "mand.3", "--to-span", "3"}, "give it alone"},
      {{"--from", "mand.2", "mand.3", "--span", "3"}, "the kinds, the windows and c"},
      {{"mand", "-200", "-150", "300", "--to", "1", "2"}, "--to takes 3 numbers, got 2"},
      {{"mand", "-200", "-150", "300"}, "--to, --to-window or --to-center"},
      {{"--to", "1", "2", "3"}, "a kind"},
      {{"mand", "-200", "-150", "300", "--window", "-2", "-1.5", "3", "--to", "1", "2", "3"},
       "give the window in one form"},
      {{"julia", "-200", "-150", "300", "--to", "1", "2", "3"}, "--c CR CI"},
      {{"mand", "--center", "0", "0", "--to", "1", "2", "3"}, "--center goes with --span"},
      {{"mand", "-200", "-150", "300", "--center", "0", "0", "--span", "3", "--to", "1", "2", "3"},
       "give the window in one form"},
      {{"mand", "--center", "0", "one", "--span", "3", "--to", "1", "2", "3"},
       "--center CI one is not a decimal number"},
      // Finer than single precision at the end: the span that would do.
      {{"mand", "-200", "-150", "300", "--to-window", "-0.7453", "0.1127", "0.000001"},
       "the smallest span that works at this size is 3.8"},
  };
  const struct {
    args a;
    std::string message;
  } options[] = {
      {{"-o", "m.avi"}, "m.avi: a movie is .mp4 (H.264) or .webm (VP9)"},
      {{"-o", "m"}, "a movie is .mp4 (H.264) or .webm (VP9)"},
      {{"-o", "m.mp4", "--format", "webm"}, "--format is for -o -"},
      {{"-o", "m.mp4", "--size", "65x48"}, "even"},
      {{"-o", "m.mp4", "--seconds", "0"}, "--seconds 0 is no decimal number above 0"},
      {{"-o", "m.mp4", "--seconds", "1e3"}, "--seconds 1e3"},
      {{"-o", "m.mp4", "--seconds", "0.01"}, "2 to 1000000 frames"},
      {{"-o", "m.mp4", "--fps", "0"}, "--fps 0 is out of range (1 to 240)"},
      {{"-o", "m.mp4", "--frames", "mand.2"}, "--frames mand.2: it exists"},
      {{"-o", "mand.2/m.mp4"}, "cannot write mand.2/m.mp4"},
  };
  std::vector<std::pair<args, std::string>> all;
  for (const auto& c : cases) all.push_back({movie(c.a), c.message});
  for (const auto& c : options) all.push_back({movie(kDive, c.a), c.message});
  for (const auto& [a, message] : all) {
    const std::string what = shown(a);
    const result r = tool(dir, a);
    EXPECT_EQ(r.code, 2) << what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("fractais-tool: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    EXPECT_EQ(names_in(dir), names) << what;
  }
}

// Ended by SIGINT while it encodes, or failing on a full disk, at the file-size limit or
// without memory: the old movie as it was, no frames folder, exit as the other commands.
TEST(ToolMovie, InterruptedOrFailedMoviesLeaveTheOldFile) {
  const std::string dir = scratch_dir("tool_movie_failures");
  const std::string old = "an older movie";
  auto fresh = [&] {
    fs::remove_all(dir);
    fs::create_directory(dir);
    std::ofstream(dir + "/m.mp4", std::ios::binary) << old;
  };
  auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(names_in(dir), std::set<std::string>{"m.mp4"}) << what;
    const std::vector<uint8_t> left = read_bytes(dir + "/m.mp4");
    EXPECT_EQ(std::string(left.begin(), left.end()), old) << what;
  };

  fresh();
  const args longer = movie(kDive, {"--size", "320x240", "--seconds", "60", "--frames", "fr"});
  const pid_t pid = tooltest::start(dir, longer, [] {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  });
  // Until the encoder has written into the temporary file.
  auto writing = [&] {
    for (const auto& e : fs::directory_iterator(dir)) {
      std::error_code ec;
      if (e.path().filename().string().rfind(".m.mp4.", 0) == 0 && e.file_size(ec) > 0 && !ec)
        return true;
    }
    return false;
  };
  for (int i = 0; i < 600000 && !writing(); ++i) usleep(100);
  kill(pid, SIGINT);
  EXPECT_EQ(tooltest::finish(dir, pid).code, 128 + SIGINT);
  unchanged("SIGINT");

  const struct {
    const char* what;
    args more;
    std::string message;
    std::function<void()> in_child;
  } cases[] = {
      {"a full disk",
       {"-o", "-"},
       "cannot write standard output: No space left on device",
       [] {
         if (!std::freopen("/dev/full", "w", stdout)) _exit(77);
       }},
      {"the file-size limit",
       {},
       "cannot write m.mp4: File too large",
       [] {
         const rlimit limit{20000, 20000};
         setrlimit(RLIMIT_FSIZE, &limit);
       }},
      {"200 MB of address space",
       {},
       "not enough memory",
       [] {
#ifdef __SANITIZE_ADDRESS__
         _exit(77);  // the sanitizer's shadow memory alone is far more
#endif
         const rlimit limit{200u << 20, 200u << 20};
         setrlimit(RLIMIT_AS, &limit);
       }},
  };
  for (const auto& c : cases) {
    fresh();
    const result r =
        tool(dir, movie(kDive, with({"--size", "320x240", "--frames", "fr"}, c.more)), c.in_child);
    if (r.code == 77) {
      std::cout << "not tried here: " << c.what << "\n";
      continue;
    }
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_EQ(r.err, "fractais-tool: " + c.message + "\n") << c.what;
    unchanged(c.what);
  }
}

// On a terminal (here under script) the progress line counts the frames, their rate and
// the time left; --quiet has none. In a pipe there is none (every other test).
TEST(ToolMovie, ProgressOnATerminal) {
  const std::string dir = scratch_dir("tool_movie_progress");
  for (const bool quiet : {false, true}) {
    std::string command = "cd '" + dir + "' && '" TOOL_EXE "'";
    for (const std::string& a : movie(kDive, quiet ? args{"--quiet"} : args{}))
      command += " '" + a + "'";
    const std::string typed = output_of("script -qec \"" + command + "\" /dev/null");
    EXPECT_EQ(typed.find("1/15 frames, ") != std::string::npos, !quiet) << typed;
    EXPECT_EQ(typed.find(" s left") != std::string::npos, !quiet) << typed;
    EXPECT_EQ(probe(dir + "/m.mp4").at("nb_read_frames"), "15");
  }
}

}  // namespace
