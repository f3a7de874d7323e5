#include "host/screen_files.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {

namespace {

struct File {
  FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

bool open_for_writing(File& file, const std::string& path, std::string* error) {
  file.f = std::fopen(path.c_str(), "wb");
  if (!file.f) *error = "cannot write " + path + ": " + std::strerror(errno);
  return file.f != nullptr;
}

bool close_file(File& file, const std::string& path, std::string* error) {
  bool ok = std::fclose(file.f) == 0;
  file.f = nullptr;
  if (!ok) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

// libpng reports errors by longjmp; everything it touches is plain data.
bool encode_png(FILE* f, const std::vector<uint8_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y)
    png_write_row(png, rgb.data() + size_t(y) * kScreenWidth * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool save_shot(FrameSource& source, const std::string& path, std::string* error) {
  std::vector<uint8_t> indices(kScreenPixels);
  source.compose(indices.data(), true);
  Rgb pal[16];
  source.palette(pal);
  std::vector<uint8_t> rgb(size_t(kScreenPixels) * 3);
  for (int i = 0; i < kScreenPixels; ++i) {
    const Rgb& c = pal[indices[i] & 15];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  File file;
  if (!open_for_writing(file, path, error)) return false;
  if (!encode_png(file.f, rgb)) {
    *error = "cannot encode PNG " + path;
    return false;
  }
  return close_file(file, path, error);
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
