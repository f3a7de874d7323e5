// The fractal data file: names, headers and words on the stream.
#include "files/datafile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/dos.h"
#include "platform/replace.h"

bool datafilename(char* xoito, const char* kind, int16_t number) {
  xoito[0] = '\0';
  // The longest name that passes, "julia.999", is nine characters plus the terminator, which fills
  // the ten that callers must provide.
  if (number < 0 || number > kLastFileNumber) return false;
  char digits[18];
  dos::itoa(number, digits, 10);
  std::strcpy(xoito, kind);
  std::strcat(xoito, ".");
  std::strcat(xoito, digits);
  return true;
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
    // The span of digits must reach the end of the name: "julia.12a" leaves three characters but a
    // span of two, so it is none. Leading zeros pass, so "mand.007" is a picture although
    // datafilename never builds that name.
    return d >= 1 && d <= 3 && std::strspn(digits, "0123456789") == d;
  };
  if (numbered("mand.")) return datakind::mandelbrot;
  if (numbered("julia.")) return datakind::julia;
  return datakind::none;
}

int16_t pointsperaxis(int16_t rr) {
  if (rr < 1) rr = 1;
  // Counts the offsets that scan visits: step 7 gives 299 / 7 = 42, plus 1 = 43 points, at offsets
  // 0 to 294.
  return static_cast<int16_t>((kWindowSide - 1) / rr + 1);
}

namespace {

// The last file opened with openforwrite, while it is open: its name, whether one stood
// at it, and the first failure on its way.
FILE* last_file = nullptr;
char last_name[sizeof unfinishedsave{}.name];
bool last_existed = false;
bool last_lost = false;
int last_error = 0;

}  // namespace

FILE* openforwrite(const char* name) {
  last_error = 0;
  last_lost = false;
  FILE* f = dos::openreplacing(name, &last_existed);
  // Taken at once, before another call can change errno; closesaved reports it when the open
  // itself failed.
  if (f == nullptr) last_error = errno;
  last_file = f;
  std::snprintf(last_name, sizeof last_name, "%s", name);
  return f;
}

void giveupopendatafiles() {
  // Forgotten as well as given up, so a later giveupunfinishedsave does not pass on a stream that
  // is already gone.
  last_file = nullptr;
  dos::giveupallreplacing();
}

unfinishedsave giveupunfinishedsave() {
  unfinishedsave u{last_file != nullptr, last_existed, false, {}};
  // When nothing is open, `existed` may still hold the answer for an earlier save, so callers look
  // at `open` first.
  if (!u.open) return u;
  std::snprintf(u.name, sizeof u.name, "%s", last_name);
  u.lost = !dos::giveupreplacing(last_file);
  last_file = nullptr;
  dos::sync();
  return u;
}

int16_t writefailed() {
  // A later failure does not displace the first, which is the cause worth telling. EIO stands in
  // when errno is 0, since an error of 0 would read as no failure.
  if (last_error == 0) last_error = errno != 0 ? errno : EIO;
  return 0;
}

FILE* openforread(const char* name, unreadable* why) {
  // Without O_NONBLOCK opening a FIFO would wait for a writer; the file is read only when
  // it is a regular one.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    if (why != nullptr) {
      // Kept before stat runs, because stat may overwrite errno; the `unknown` case below reports
      // the errno of stat, while the caller gets the open's back.
      const int error = errno;
      *why = stat(name, &st) == 0 ? unreadable{dos::standing_of(st.st_mode), error}
                                  : unreadable{dos::Standing::unknown, errno};
      errno = error;
    }
    return nullptr;
  }
  const bool known = fstat(fd, &st) == 0;
  const dos::Standing stands = known ? dos::standing_of(st.st_mode) : dos::Standing::unknown;
  FILE* f = nullptr;
  // Non-blocking mode was wanted for the open alone, so it is cleared before the stream is made.
  // Once fdopen succeeds the stream owns the descriptor.
  if (stands == dos::Standing::regular && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    f = fdopen(fd, "rb");
  if (f == nullptr) {
    close(fd);
    if (why != nullptr) *why = {stands, EIO};
    // Set after close, which could change errno itself.
    errno = EINVAL;  // no regular file
  }
  return f;
}

bool closedatafile(FILE* f) {
  if (f == nullptr) return false;
  bool lost = false;
  const bool closed = dos::closereplacing(f, &lost);
  if (f == last_file) last_file = nullptr, last_lost = lost;
  // An error already noted by a write stays, as the failed close usually just follows from it.
  if (!closed && last_error == 0) last_error = errno;
  dos::sync();
  return closed;
}

savedfile closesaved(FILE* f) {
  const bool saved = closedatafile(f);
  // With a null `f` nothing was closed, so the error is the one openforwrite noted and `last_lost`
  // is still the false it set.
  return {saved, last_existed, saved ? 0 : last_error, !saved && last_lost};
}

static void writeword(FILE* f, int16_t w) {
  if (f != nullptr && dos::putw(w, f) == -1) writefailed();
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
  // One statement for each word keeps the reads in file order. In a file cut after two words, x2,
  // x3 and x4 become -1; in an empty one rr does too, which readablestep refuses.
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
