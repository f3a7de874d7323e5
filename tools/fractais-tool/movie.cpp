// `movie`: the frames' windows first (a window too fine refuses the movie before any
// work), then the frames made by every thread while the encoder takes them in order.
#include "tools/fractais-tool/movie.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/movie_frames.h"
#include "tools/fractais-tool/movie_path.h"
#include "tools/fractais-tool/output.h"
#include "tools/fractais-tool/pngfile.h"
#include "tools/fractais-tool/progress.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// The frames' PNGs and windows.txt, made in a private folder that becomes the folder
// asked for at the end; ended early, it leaves nothing.
class framefolder {
 public:
  explicit framefolder(const std::string& path) : path_(path) {
    std::error_code ec;
    // A link is not followed, so even one that points nowhere counts as taken and is refused.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found)
      throw failure(
          host::trf("--frames %s: it exists; give the name of a new folder", path.c_str()));
    scratch_.emplace(path);
    windows_ = open("windows.txt");
  }
  // Closes the list only if commit() has not, since commit() leaves windows_ null.
  ~framefolder() {
    if (windows_ != nullptr) std::fclose(windows_);
  }
  framefolder(const framefolder&) = delete;
  framefolder& operator=(const framefolder&) = delete;

  void add(int number, const window& w, const pngshape& shape, const uint8_t* rows) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", number);
    FILE* f = open(name);
    const size_t rowbytes = shape.rowbytes();
    // A failure that sets no errno must not show an old one; failed() turns a 0 into EIO.
    errno = 0;
    const bool written = encode_png(
        f, shape, 1,
        [&](int y, uint8_t* bytes) {
          std::copy(rows + size_t(y) * rowbytes, rows + size_t(y + 1) * rowbytes, bytes);
        },
        nullptr);
    // Closed after a failed encoding too; buffered bytes may meet their write error only here.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) failed(name);
    if (std::fprintf(windows_, "%s\n", framewindow_text(w).c_str()) < 0) failed("windows.txt");
  }

  // The folder under its name, with the permission bits a new folder gets.
  void commit() {
    const bool closed = std::fclose(windows_) == 0;
    // Null before failed() can throw, or the destructor would close the stream a second time.
    windows_ = nullptr;
    if (!closed) failed("windows.txt");
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
    // folder 0755.
    const mode_t mask = umask(0);
    umask(mask);
    if (chmod(scratch_->path().c_str(), 0777 & ~mask) != 0 ||
        std::rename(scratch_->path().c_str(), path_.c_str()) != 0)
      fail_errno("cannot write", path_);
  }

 private:
  FILE* open(const char* name) {
    const std::string p = (fs::path(scratch_->path()) / name).string();
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr) failed(name);
    return f;
  }
  [[noreturn]] void failed(const char* name) {
    // The message names the file under the folder asked for, not under the scratch folder.
    if (errno == 0) errno = EIO;
    fail_errno("cannot write", (fs::path(path_) / name).string());
  }

  std::string path_;
  std::optional<scratch_folder> scratch_;
  FILE* windows_ = nullptr;
};

}  // namespace

void movie(const movieplan& plan) {
  const bool pipe = plan.out == "-";
  const movieformat format = pipe ? plan.format : movieformat_of(plan.out);
  // The encoder's chroma planes have half the width and half the height, so an odd size would not
  // divide into whole samples.
  if (plan.size.width % 2 || plan.size.height % 2)
    throw failure(host::trf("--size %dx%d: a movie's width and height are even", plan.size.width,
                            plan.size.height));
  const double count = std::round(plan.seconds * plan.fps);
  // Half a second at 30 frames a second gives 15 frames. The negated test also refuses NaN, and
  // the upper bound is checked before the conversion to int.
  if (!(count >= 2) || count > 1e6)
    throw failure(host::trf("--seconds %g at --fps %d: a movie has 2 to 1000000 frames",
                            plan.seconds, plan.fps));
  const int frames = int(count);
  const std::vector<window> windows = framewindows(plan.path, frames, plan.size, plan.aa);

  std::optional<framefolder> folder;
  if (!plan.frames.empty()) folder.emplace(plan.frames);
  // Declared before the encoder that is given it, so it is destroyed after it.
  output_file out(plan.out);
  movie_encoder encoder(out, !pipe, format, plan.size, plan.fps, plan.threads);
  framemaker maker(windows, plan.size, plan.aa, plan.threads);
  progress bar(plan.quiet ? 0 : frames, host::tr("frames"));
  for (int i = 0; i < frames; ++i) {
    const framemaker::frame f = maker.get(i);
    // Files count from 1: window 0 belongs to frame-00001.png and the first line of windows.txt.
    if (folder) folder->add(i + 1, windows[size_t(i)], maker.shape(), f.rows);
    encoder.add(f.y, f.u, f.v);
    bar.done(i + 1);
  }
  // The movie is ended before its file is committed; the folder comes last, so a movie that fails
  // does not put it in place.
  encoder.finish();
  out.commit();
  if (folder) folder->commit();
}

}  // namespace tool
