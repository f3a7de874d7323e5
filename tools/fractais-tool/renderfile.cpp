// `render`: the program's own renderer run on the quiet host, so the scan, the bands and
// the arithmetic are the interactive program's code. The renderer writes mand.N or
// julia.N in the current folder; it runs in a private folder beside the output (for
// standard output, in the temporary folder), and its file is renamed to the output (or
// copied to standard output) only when complete.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "files/datafile.h"
#include "host/messages.h"
#include "render/exact.h"
#include "render/render.h"
#include "shell/controls/state.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/input.h"
#include "tools/fractais-tool/machine.h"
#include "tools/fractais-tool/output.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

// Runs in `dir` while it lives, then goes back to the folder it came from.
class inside {
 public:
  explicit inside(const std::string& dir) : back_(open(".", O_RDONLY | O_DIRECTORY)) {
    if (back_ < 0 || chdir(dir.c_str()) != 0) fail_errno("cannot enter %s", dir);
  }
  ~inside() {
    if (fchdir(back_) != 0) std::abort();  // nothing after it could find its files
    close(back_);
  }

 private:
  int back_;
};

bool wholeandsynced(const std::string& path, uintmax_t length) {
  std::error_code ec;
  if (fs::file_size(path, ec) != length || ec) return false;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

// The file's bytes written to `out`.
void copyto(const std::string& path, output_file& out) {
  const input_file in = openinput(path);
  char buf[1 << 16];
  errno = 0;
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;)
    if (std::fwrite(buf, 1, n, out.stream()) != n) out.write_failed();
  if (std::ferror(in.get())) fail_errno("cannot read %s", path);
}

}  // namespace

void render(const hundredths_window& v, int16_t step, const std::string& out) {
  // The name is all that tells a data file's kind: one of the other kind would be read
  // with the wrong layout (and julia.dem is a map of the Mandelbrot layout).
  const datakind kind = v.julia ? datakind::julia : datakind::mandelbrot;
  const datakind named = kindofname(out.c_str());
  if (named != datakind::none && named != kind)
    throw failure(
        named == datakind::julia
            ? host::trf("cannot write %s: the name is one of a Julia data file (a Mandelbrot "
                        "rendering is mand.N)",
                        out.c_str())
        : v.julia ? host::trf("cannot write %s: the name is one of a Mandelbrot-layout file (a "
                              "Julia rendering is julia.N)",
                              out.c_str())
                  : host::trf("cannot write %s: the name is one of a Mandelbrot-layout file (a "
                              "Mandelbrot rendering is mand.N)",
                              out.c_str()));

  // Standard output is taken (and refused on a terminal) before anything is rendered.
  std::unique_ptr<output_file> piped;
  if (out == kStandardOutput) piped = std::make_unique<output_file>(out);

  startmachine();
  constexpr int16_t kFile = 2;
  char name[10];
  datafilename(name, v.julia ? kJuliaKind : kMandKind, kFile);

  scratch_folder scratch(out);
  int why = 0;
  {
    // A signal meanwhile removes the renderer's temporary file and the folder.
    inside here(scratch.path());
    errno = 0;
    if (v.julia) {
      const controls::juliaconstant c{v.cr, v.ci, exact::hundredths(v.cr), exact::hundredths(v.ci)};
      julia(v.left, v.top, v.span, step, kFile, c);
    } else {
      mandelbrot(v.left, v.top, v.span, v.span, step, kFile);
    }
    why = errno;  // of the renderer's last failed write or close, if any
  }
  const uintmax_t length = 2u * uintmax_t(headerwords(kind) + wholepicture(step));
  const std::string made = (fs::path(scratch.path()) / name).string();
  if (!wholeandsynced(made, length)) {
    // The renderer looked for an earlier file of its name (ENOENT) before it wrote.
    errno = why != 0 && why != ENOENT ? why : (errno != 0 && errno != ENOENT ? errno : EIO);
    fail_errno("cannot write %s", out);
  }
  if (piped) {
    copyto(made, *piped);
    piped->commit();
  } else {
    scratch.move_out(name, out);
  }
}

}  // namespace tool
