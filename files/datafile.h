// The fractal data file: one rendered picture as 16-bit little-endian words, a header
// and then one iteration count per computed point, column by column.
//
//   Mandelbrot file "mand.N":  rr, x1, x2, x3, x4, counts...
//   Julia file "julia.N":      crs, cr, cis, ci, rr, x1, x2, x3, x3, counts...
//   Map "julia.dem":           Mandelbrot layout.
//
// The kind is told by the name alone. A short file (an aborted rendering) simply ends;
// missing words read as -1.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/dos.h"
#include "platform/replace.h"

// The side of every picture window, in pixels.
constexpr int16_t kWindowSide = 300;

// The two kinds of data file, as their names begin.
inline constexpr const char* kMandKind = "mand";
inline constexpr const char* kJuliaKind = "julia";

// The file numbers that have a name: 0 to 999, the numbers of three digits at most.
inline constexpr int16_t kLastFileNumber = 999;

// A kind ("mand" or "julia"), a dot, and the itoa text of `number`: 2 -> "mand.2",
// 999 -> "mand.999". A number outside 0..kLastFileNumber has no name: `xoito` is made
// empty and the result is false (a file of that name is neither written nor read).
// `xoito` holds at least ten characters.
bool datafilename(char* xoito, const char* kind, int16_t number);

// What a name stands for, told from its last path component alone: "julia.dem" is the
// map, "mand." or "julia." followed by one to three digits a picture of that kind; any
// other name is none. Letters are matched without regard to case, as DOS did.
enum class datakind { none, mandelbrot, julia, map };
datakind kindofname(const char* path);

// The steps a renderer writes, 1 to 99. A file with any other step is damaged (or empty:
// its words read as -1) and is not drawn.
inline bool readablestep(int16_t rr) { return rr >= 1 && rr <= 99; }

// Points on each axis at step `rr` (>= 1): floor(299 / rr) + 1.
int16_t pointsperaxis(int16_t rr);
// Points of a whole picture at step `rr`: pointsperaxis squared.
inline int32_t wholepicture(int16_t rr) { return int32_t(pointsperaxis(rr)) * pointsperaxis(rr); }

// What a reader makes of a data file, from the step its header gives (missing words read
// as -1) and its length in bytes: damaged when the step is not readable (nothing is
// drawn), incomplete when the file ends before its last point word (a cut word, or a
// cut header, counts as missing), complete otherwise (bytes after the last point are
// not read). The one rule of the viewer and the tool.
enum class filestate { complete, incomplete, damaged };
struct filereading {
  filestate state;
  int32_t points;  // point words the file holds, at most `whole`; 0 when damaged
  int32_t whole;   // point words of a complete file at its step; 0 when damaged
};
// The header's words: 5, or 9 for a Julia file.
inline int headerwords(datakind kind) { return kind == datakind::julia ? 9 : 5; }
filereading readingof(datakind kind, int16_t rr, int64_t length);

// The scan: column offset i = 0, rr, 2rr, ... < 300 outside, row offset j likewise
// inside; `visit(i, j)` returns false to stop the scan after that point. A step below 1
// is taken as 1, so the scan always ends.
template <typename Visit>
void scan(int16_t rr, Visit visit) {
  if (rr < 1) rr = 1;
  for (int16_t i = 0; i < kWindowSide; i = static_cast<int16_t>(i + rr))
    for (int16_t j = 0; j < kWindowSide; j = static_cast<int16_t>(j + rr))
      if (!visit(i, j)) return;
}

struct viewheader {
  int16_t rr, x1, x2, x3, x4;
};
struct juliaheader {
  int16_t crs, cr, cis, ci;
  viewheader view;
};

// Writing: openforwrite gives nullptr when the file cannot be created (a name without a
// number is never created), and when what stands at `name` is neither a regular file it
// could write nor a symbolic link (a folder, a FIFO, a device). The words go to a new
// file beside it; closedatafile puts that file in the place of `name` (a link there is
// replaced, not followed) only when every write and the close succeeded, and removes it
// otherwise, so a failed save keeps the file that was there (dos::openreplacing, which
// also covers a folder that takes no new file, where the file is written in place and
// its old bytes put back, and the signals that end the program).
// The writers accept nullptr and then write nothing, so a rendering goes on to the
// screen alone.
FILE* openforwrite(const char* name);
void writeviewheader(FILE* f, const viewheader& h);
void writejuliaheader(FILE* f, const juliaheader& h);
// The failure of a write to the file being saved: noted for closesaved; gives 0.
int16_t writefailed();
// One count: the word putw gave back, 0 when it failed (-1) or when any write to `f`
// has failed before (the buffered words went with it); `n` itself when f is nullptr.
// Inline, as it comes once for every rendered point.
inline int16_t writecount(FILE* f, int16_t n) {
  if (f == nullptr) return n;
  const int16_t written = dos::putw(n, f);
  if (written == -1 || ferror_unlocked(f)) return writefailed();
  return written;
}

// Closes a file of either direction: true when it was open and fclose gave 0, and for a
// file being written when it also took its name (the renderers beep only then);
// nullptr gives false.
bool closedatafile(FILE* f);
// Gives up every file still open for writing, as a save that does not complete: what the
// program's exit does, and what a caller that ends a run of the program without ending
// the process does.
void giveupopendatafiles();

// What became of the last file opened with openforwrite: closes it as closedatafile does
// (`f` is what openforwrite gave, nullptr included) and tells why it was not saved.
struct savedfile {
  bool saved;     // every write, the close and the rename succeeded
  bool replaced;  // a file stood at the name before: replaced when saved, kept otherwise
  int error;      // the errno of the first failure (the open, a write, the close)
  bool lost;      // not saved, and the file that stood there could not be put back
};
savedfile closesaved(FILE* f);

// The last file opened with openforwrite, when it is still open as the program ends (the
// window closed during a rendering): given up, as a save that does not complete.
struct unfinishedsave {
  bool open;      // there was one: the rest says what became of it
  bool existed;   // a file stood at its name
  bool lost;      // and could not be put back
  char name[64];  // as openforwrite was given it (cut to fit)
};
unfinishedsave giveupunfinishedsave();

// Reading, binary and read-only: nullptr when `name` cannot be opened or is no regular
// file (a FIFO is not waited on), errno then saying why: the open's reason, EINVAL for
// what is no regular file. `why`, when given, also gets what stands at the name, for a
// message that tells it.
struct unreadable {
  dos::Standing stands;  // a link followed; `unknown` when the system cannot tell
  int error;             // the open's reason (the stat's for `unknown`); EIO when what was opened
                         // is a regular file that still could not be read
};
FILE* openforread(const char* name, unreadable* why = nullptr);
viewheader readviewheader(FILE* f);
juliaheader readjuliaheader(FILE* f);
// The next word, -1 past the end.
int16_t readcount(FILE* f);
