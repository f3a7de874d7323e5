// The fractal data file: names, headers and words on the stream.
#include "files/datafile.h"

#include <cstring>
#include <initializer_list>

#include "platform/dos.h"

void datafilename(char* xoito, const char* kind, int16_t number) {
  char digits[18];
  dos::itoa(number, digits, 10);
  digits[3] = '\0';  // the name keeps at most three characters of the number
  std::strcpy(xoito, kind);
  std::strcat(xoito, ".");
  std::strcat(xoito, digits);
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

}  // namespace

FILE* openforwrite(const char* name) {
  FILE* f = std::fopen(name, "w+b");
  if (f != nullptr && write_buffer_owner == nullptr &&
      std::setvbuf(f, write_buffer, _IOFBF, sizeof write_buffer) == 0) {
    write_buffer_owner = f;
  }
  return f;
}

FILE* openforread(const char* name) { return std::fopen(name, "r+b"); }

bool closedatafile(FILE* f) {
  if (f == nullptr) return false;
  const bool closed = std::fclose(f) == 0;
  if (f == write_buffer_owner) write_buffer_owner = nullptr;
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

int16_t readcount(FILE* f) { return f == nullptr ? -1 : dos::getw(f); }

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
