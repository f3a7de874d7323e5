// The fractal data file: names, headers and words on the stream.
#include "files/datafile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dos.h"

void datafilename(char* xoito, const char* kind, int16_t number) {
  char digits[18];
  dos::itoa(number, digits, 10);
  digits[3] = '\0';  // the name keeps at most three characters of the number
  std::strcpy(xoito, kind);
  std::strcat(xoito, ".");
  std::strcat(xoito, digits);
}

datakind kindofname(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name == nullptr ? path : name + 1;
  if (strcasecmp(name, "julia.dem") == 0) return datakind::map;
  auto numbered = [&](const char* kind) {
    const size_t n = std::strlen(kind);
    if (strncasecmp(name, kind, n) != 0) return false;
    const char* digits = name + n;
    const size_t d = std::strlen(digits);
    return d >= 1 && d <= 3 && std::strspn(digits, "0123456789") == d;
  };
  if (numbered("mand.")) return datakind::mandelbrot;
  if (numbered("julia.")) return datakind::julia;
  return datakind::none;
}

int16_t pointsperaxis(int16_t rr) {
  if (rr < 1) rr = 1;
  return static_cast<int16_t>((kWindowSide - 1) / rr + 1);
}

namespace {

// A rendering writes one word per point: a large buffer keeps that to a few writes (the C
// library takes a size only together with a buffer of the caller's). One file at a time
// owns it until it is closed; another opened meanwhile keeps the library's own buffer.
char write_buffer[1 << 16];
FILE* write_buffer_owner = nullptr;

// A file being written lives under a temporary name beside its own until it is closed.
struct pending {
  FILE* f;
  std::string temporary, name;
};
std::vector<pending> pending_writes;

// What stands at `name` now, without following a symbolic link.
enum class standing { nothing, regular, link, other, unknown };
standing what_stands(const char* name, mode_t* mode) {
  struct stat st;
  if (lstat(name, &st) != 0) return errno == ENOENT ? standing::nothing : standing::unknown;
  *mode = st.st_mode & 07777;
  if (S_ISREG(st.st_mode)) return standing::regular;
  if (S_ISLNK(st.st_mode)) return standing::link;
  return standing::other;
}

// Creates a fresh file for `name` in the same folder (so that the rename is atomic),
// named ".<file>.<pid>-<n>"; -1 when none can be created.
int create_temporary(const std::string& name, std::string* temporary) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  for (int n = 0; n < 100; ++n) {
    *temporary = folder + "." + file + "." + std::to_string(getpid()) + "-" + std::to_string(n);
    // The mode is the one a plain create gives: 0666 less the umask.
    const int fd = open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

// A program that ends during a rendering (its window closed) keeps what was written so
// far under the file's name, as an aborted rendering does.
void closeopendatafiles() {
  while (!pending_writes.empty()) closedatafile(pending_writes.back().f);
}

FILE* openforwrite(const char* name) {
  static const bool finished_at_exit = std::atexit(closeopendatafiles) == 0;
  (void)finished_at_exit;
  // Only a regular file (that could be written) or a symbolic link is replaced; a folder,
  // a FIFO or a device cannot be a data file.
  mode_t mode = 0;
  const standing before = what_stands(name, &mode);
  if (before == standing::other || before == standing::unknown) return nullptr;
  if (before == standing::regular && access(name, W_OK) != 0) return nullptr;

  std::string temporary;
  const int fd = create_temporary(name, &temporary);
  if (fd < 0) return nullptr;
  // A file that is replaced keeps its permissions.
  if (before == standing::regular) fchmod(fd, mode);
  FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) {
    close(fd);
    unlink(temporary.c_str());
    return nullptr;
  }
  if (write_buffer_owner == nullptr &&
      std::setvbuf(f, write_buffer, _IOFBF, sizeof write_buffer) == 0) {
    write_buffer_owner = f;
  }
  pending_writes.push_back({f, std::move(temporary), name});
  return f;
}

FILE* openforread(const char* name) {
  // Without O_NONBLOCK opening a FIFO would wait for a writer; the file is read only when
  // it is a regular one.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* f = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    f = fdopen(fd, "rb");
  if (f == nullptr) close(fd);
  return f;
}

bool closedatafile(FILE* f) {
  if (f == nullptr) return false;
  auto written = std::find_if(pending_writes.begin(), pending_writes.end(),
                              [f](const pending& p) { return p.f == f; });
  // A write that failed on the way leaves the stream's error flag even when the close
  // itself succeeds.
  const bool failed_before = written != pending_writes.end() && std::ferror(f) != 0;
  bool closed = std::fclose(f) == 0 && !failed_before;
  if (f == write_buffer_owner) write_buffer_owner = nullptr;
  if (written != pending_writes.end()) {
    // The file takes its name only when every byte is out; otherwise the one that was
    // there before stays.
    if (closed) closed = std::rename(written->temporary.c_str(), written->name.c_str()) == 0;
    if (!closed) std::remove(written->temporary.c_str());
    pending_writes.erase(written);
  }
  dos::sync();
  return closed;
}

static void writeword(FILE* f, int16_t w) {
  if (f != nullptr) dos::putw(w, f);
}

void writeviewheader(FILE* f, const viewheader& h) {
  for (int16_t w : {h.rr, h.x1, h.x2, h.x3, h.x4}) writeword(f, w);
}

void writejuliaheader(FILE* f, const juliaheader& h) {
  for (int16_t w : {h.crs, h.cr, h.cis, h.ci}) writeword(f, w);
  writeviewheader(f, h.view);
}

int16_t readcount(FILE* f) { return f == nullptr ? int16_t{-1} : dos::getw(f); }

viewheader readviewheader(FILE* f) {
  viewheader h;
  h.rr = readcount(f);
  h.x1 = readcount(f);
  h.x2 = readcount(f);
  h.x3 = readcount(f);
  h.x4 = readcount(f);
  return h;
}

juliaheader readjuliaheader(FILE* f) {
  juliaheader h;
  h.crs = readcount(f);
  h.cr = readcount(f);
  h.cis = readcount(f);
  h.ci = readcount(f);
  h.view = readviewheader(f);
  return h;
}
