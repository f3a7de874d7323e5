/*
 * Turns a frame source's colour indices into files, either raw or expanded through the palette to
 * RGB and encoded with libpng. Saves to a given path go through open_output_file, while numbered
 * screenshots create their file exclusively. A File owns the stream throughout, so an early return
 * still closes it; the success path closes it explicitly, because a buffered write error may
 * appear only then. encode_png_rows reports by its result, errno and the encoder's message, from
 * which write_png words the error.
 */
#include "host/screen_files.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace host {

FILE* open_output_file(const std::string& path, bool append, std::string* error) {
  // Opened without waiting (a FIFO would wait for a reader) and without emptying what it
  // finds, both only once it is known to be a regular file.
  struct stat st;
  // Looked at before opening, since merely opening a device can have effects. A failed stat is no
  // error yet: open then creates the file or sets errno.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
  const int fd = exists && !S_ISREG(st.st_mode) ? -1 : ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    *error = exists && !S_ISREG(st.st_mode) ? "not a regular file" : std::strerror(errno);
    return nullptr;
  }
  FILE* f = nullptr;
  // Checked again on the descriptor, because the path may name something else by now. Truncation
  // waits for this check, and fdopen comes last, so a non-null f means that every step succeeded.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    *error = "not a regular file";
  else if ((!append && ::ftruncate(fd, 0) != 0) ||
           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
           !(f = ::fdopen(fd, append ? "a" : "w")))
    *error = std::strerror(errno);
  // fdopen takes over the descriptor only when it succeeds; after any failure it is still ours to
  // close.
  if (!f) ::close(fd);
  return f;
}

namespace {

struct File {
  FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

bool open_for_writing(File& file, const std::string& path, std::string* error) {
  file.f = open_output_file(path, false, error);
  if (!file.f) *error = "cannot write " + path + ": " + *error;
  return file.f != nullptr;
}

// fclose writes out what is still buffered, so a full disk may show only here. The pointer is
// cleared even on failure, since the stream is gone and ~File must not close it again.
bool close_file(File& file, const std::string& path, std::string* error) {
  bool ok = std::fclose(file.f) == 0;
  file.f = nullptr;
  if (!ok) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace

namespace {

// libpng's messages are kept for the caller's own line rather than printed ("libpng
// error: Write Error" beside it); warnings are dropped.
void keep_png_error(png_structp png, png_const_charp message) {
  if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = message;
  // libpng requires that an error handler not return; this lands in the setjmp branch of
  // encode_png_rows.
  png_longjmp(png, 1);
}
void drop_png_warning(png_structp, png_const_charp) {}

}  // namespace

// libpng reports errors by longjmp; everything it touches is plain data, and `row` has
// returned before libpng works on what it gave. Rows go unfiltered: for pictures of a few
// flat colours that is both smaller and faster than the adaptive filter (a 4000 x 4000
// fractal: 30 % smaller, 40 % less time).
bool encode_png_rows(FILE* f, int width, int height, int channels,
                     const std::function<const uint8_t*(int)>& row, std::string* why) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, why, keep_png_error, drop_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and non-zero when keep_png_error jumps back, so one branch cleans up
  // after both a failed allocation and any later error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

namespace {

bool encode_png(FILE* f, int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  // Rows are packed without padding: in a 640-pixel RGB picture, row 2 starts at byte 2 * 640 * 3
  // = 3840.
  return encode_png_rows(f, width, height, channels, [&](int y) {
    return pixels.data() + size_t(y) * size_t(width) * size_t(channels);
  });
}

std::vector<uint8_t> screen_rgb(FrameSource& source, bool with_cursor) {
  std::vector<uint8_t> indices(kScreenPixels);
  source.compose(indices.data(), with_cursor);
  Rgb pal[16];
  source.palette(pal);
  std::vector<uint8_t> rgb(size_t(kScreenPixels) * 3);
  for (int i = 0; i < kScreenPixels; ++i) {
    // The mask keeps any index within the 16 palette entries.
    const Rgb& c = pal[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

bool write_png(File& file, int width, int height, int channels, const std::vector<uint8_t>& pixels,
               const std::string& path, std::string* error) {
  // Cleared so that an old errno is not taken for the cause; if it is still 0 after a failure, the
  // encoder's general message is used.
  errno = 0;
  if (!encode_png(file.f, width, height, channels, pixels)) {
    *error = "cannot write " + path + ": " + (errno ? std::strerror(errno) : "PNG encoder failed");
    return false;
  }
  return close_file(file, path, error);
}

// The highest number tried: far more screenshots than anyone keeps in one folder.
constexpr int kMaxScreenshotNumber = 99999;

}  // namespace

bool save_png(const std::string& path, int width, int height, int channels,
              const std::vector<uint8_t>& pixels, std::string* error) {
  File file;
  if (!open_for_writing(file, path, error)) return false;
  return write_png(file, width, height, channels, pixels, path, error);
}

bool save_shot(FrameSource& source, const std::string& path, std::string* error) {
  return save_png(path, kScreenWidth, kScreenHeight, 3, screen_rgb(source, true), error);
}

bool save_new_screenshot(FrameSource& source, const std::string& folder, std::string* name,
                         std::string* error) {
  // Composed once, before the search for a name, so every candidate would get the same picture.
  std::vector<uint8_t> rgb = screen_rgb(source, false);
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (int n = 1; n <= kMaxScreenshotNumber; ++n) {
    char number[32];
    // Pads to three digits but does not cut: 7 gives 007, 1000 gives 1000.
    std::snprintf(number, sizeof number, "fractais-%03d.png", n);
    const std::string candidate = prefix + number;
    // O_EXCL makes the test for existence and the creation one step, so two programs cannot take
    // the same name. Only EEXIST moves on to the next number.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    File file;
    if (fd >= 0 && !(file.f = ::fdopen(fd, "wb"))) ::close(fd);
    if (!file.f) {
      *error = "cannot write " + candidate + ": " + std::strerror(errno);
      // fd keeps its value after the close above, and so tells that the file was made here and
      // must go.
      if (fd >= 0) ::unlink(candidate.c_str());
      return false;
    }
    if (!write_png(file, kScreenWidth, kScreenHeight, 3, rgb, candidate, error)) {
      ::unlink(candidate.c_str());
      return false;
    }
    *name = candidate;
    return true;
  }
  *error = "no free name up to fractais-" + std::to_string(kMaxScreenshotNumber) + ".png";
  return false;
}

bool save_dump(FrameSource& source, const std::string& path, std::string* error) {
  std::vector<uint8_t> indices(kScreenPixels);
  source.compose(indices.data(), false);
  File file;
  if (!open_for_writing(file, path, error)) return false;
  if (std::fwrite(indices.data(), 1, indices.size(), file.f) != indices.size()) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return close_file(file, path, error);
}

}  // namespace host
