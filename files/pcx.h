// The picture module: full-screen 16-colour PCX pictures (four planes of one bit) read
// straight into VGA display memory and written from it.
#pragma once

#include <cstdint>
#include <cstdio>

// A far pointer to display memory.
struct farbyteptr {
  uint16_t seg, off;
};

// Row table: entry r is A000h + 5r : 0000, the first byte of scan line r.
extern farbyteptr ra[480];
// Bytes of the file being loaded that are not read yet.
extern int32_t filebytes;
// Map Mask bits of planes 0..3.
extern const int16_t ega_plane_map[4];

void InitPCX();
// Loads `filename` into display memory from scan line 0 on (the caller hides the
// cursor). The picture is looked for as files/supplied.h says. A picture found nowhere leaves the screen as it was
// and says so in one line on standard error. A damaged file never writes outside the
// 480 lines or past four planes.
void LoadPCX(const char* filename);
void encget(int* inbyte, int* reps, FILE* fp);

// Writes the whole screen as a PCX picture. False, with one line on standard error, when
// the file cannot be made or a write or its close fails; what was written stays, so a
// caller that wants the picture whole or not at all writes it under a name of its own and
// renames it.
bool SavePCX(const char* filename);
void encput(uint8_t outbyte, int16_t rep_cnt, FILE* fp);
