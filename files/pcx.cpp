// The picture module: PCX pictures of four one-bit planes, read straight into VGA display
// memory and written from it.
//
// Adapter registers used (index port, index; data port):
//   | sequencer Map Mask       | 3C4h, 2; 3C5h | planes a CPU write changes: 1, 2, 4, 8 |
//   | graphics Read Map Select | 3CEh, 4; 3CFh | plane a CPU read returns: 0..3         |
//
// File layout: a 128-byte header (only byte 65, the number of planes, and bytes 66-67,
// the bytes per plane line, are read back), then every scan line from the top as planes
// 0..3, run-length coded byte by byte: a byte 192..255 is a count (its low six bits)
// followed by the value; any other byte stands for itself once.
#include "files/pcx.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "files/supplied.h"
#include "platform/dos.h"
#include "platform/messages.h"

farbyteptr ra[480];
int32_t filebytes = 0;
const int16_t ega_plane_map[4] = {1, 2, 4, 8};

namespace {

constexpr int kScanLines = 480;
constexpr int kPlanes = 4;
constexpr int kBytesPerPlaneLine = 80;  // 640 pixels at one bit each
constexpr int kHeaderBytes = 128;

void enable_plane_writes(uint8_t mask) {
  dos::outportb(0x3C4, 2);
  dos::outportb(0x3C5, mask);
}

void select_plane_read(uint8_t plane) {
  dos::outportb(0x3CE, 4);
  dos::outportb(0x3CF, plane);
}

void put_le16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v & 0xFF);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

void InitPCX() {
  for (int r = 0; r < kScanLines; ++r) ra[r] = {uint16_t(0xA000 + 5 * r), 0};
}

// One run: a value and how often it repeats. A file that ends where a byte is still due
// (at a run, or between a count and its value) gives a run of 0 and leaves `filebytes`
// at 0, which ends the load.
void encget(int* inbyte, int* reps, FILE* fp) {
  *reps = 1;
  int c = std::fgetc(fp);
  --filebytes;
  if (c != EOF && (c & 0xC0) == 0xC0) {
    *reps = c & 0x3F;
    c = std::fgetc(fp);
    --filebytes;
  }
  if (c == EOF) {
    filebytes = 0;
    *reps = 0;
    c = 0;
  }
  *inbyte = c;
}

// Damaged files are bounded rather than trusted: more than four planes are taken as
// four, only the first 80 bytes of a longer plane line reach display memory, a plane
// line of 0 bytes advances after every byte, and decoding stops after scan line 479.
void LoadPCX(const char* filename) {
  int row_cnt = 0, byte_cnt = 0, plane_cnt = 0;

  const std::string path = supplied_path(filename);
  FILE* fp = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (fp == nullptr) {
    // Once per picture and run: a held click may ask for the same picture on every pass.
    static std::set<std::string> reported;
    if (reported.insert(filename).second)
      std::fprintf(stderr, "fractais: %s\n", dos::trf("picture not found: %s", filename).c_str());
    return;
  }
  filebytes = dos::filelength(fileno(fp));

  uint8_t header_buf[kHeaderBytes] = {};
  for (int i = 0; i < kHeaderBytes && filebytes > 0; ++i) {
    const int c = std::fgetc(fp);
    --filebytes;
    if (c == EOF) {
      filebytes = 0;
      break;
    }
    header_buf[i] = uint8_t(c);
  }
  const int bytes_per_line = header_buf[66] | (header_buf[67] << 8);
  int planes = header_buf[65];
  if (planes > kPlanes) planes = kPlanes;

  enable_plane_writes(uint8_t(ega_plane_map[0]));
  while (filebytes > 0 && row_cnt < kScanLines) {
    int data = 0, reps = 0;
    encget(&data, &reps, fp);
    for (; reps > 0 && row_cnt < kScanLines; --reps) {
      if (byte_cnt < kBytesPerPlaneLine) {
        dos::pokeb(ra[row_cnt].seg, uint16_t(ra[row_cnt].off + byte_cnt), uint8_t(data));
      }
      ++byte_cnt;
      if (byte_cnt >= bytes_per_line) {
        byte_cnt = 0;
        ++plane_cnt;
        if (plane_cnt < planes) {
          enable_plane_writes(uint8_t(ega_plane_map[plane_cnt]));
        } else {
          plane_cnt = 0;
          enable_plane_writes(uint8_t(ega_plane_map[0]));
          ++row_cnt;
        }
      }
    }
  }
  enable_plane_writes(0x0F);
  std::fclose(fp);
}

void encput(uint8_t outbyte, int16_t rep_cnt, FILE* fp) {
  if (rep_cnt <= 0) return;
  if (rep_cnt == 1 && (outbyte & 0xC0) != 0xC0) {
    std::fputc(outbyte, fp);
    return;
  }
  std::fputc(0xC0 | (rep_cnt & 0x3F), fp);
  std::fputc(outbyte, fp);
}

// Every scan line is one sequence of its 320 bytes (planes 0..3), so runs carry on from
// one plane into the next but always end with the line.
bool SavePCX(const char* filename) {
  uint8_t header_buf[kHeaderBytes] = {};
  header_buf[0] = 10;              // manufacturer
  header_buf[1] = 3;               // version
  header_buf[2] = 1;               // run-length encoding
  header_buf[3] = 1;               // bits per pixel in each plane
  put_le16(header_buf + 8, 639);   // right edge
  put_le16(header_buf + 10, 479);  // bottom edge
  put_le16(header_buf + 12, 640);  // horizontal resolution
  put_le16(header_buf + 14, 480);  // vertical resolution
  header_buf[65] = kPlanes;
  put_le16(header_buf + 66, kBytesPerPlaneLine);

  FILE* fp = std::fopen(filename, "wb");
  if (fp == nullptr) {
    std::fprintf(stderr, "fractais: %s\n", dos::trf("cannot write picture: %s", filename).c_str());
    return false;
  }
  bool written = std::fwrite(header_buf, 1, sizeof header_buf, fp) == sizeof header_buf;

  for (int row_cnt = 0; row_cnt < kScanLines; ++row_cnt) {
    select_plane_read(0);
    uint8_t last_byte = dos::peekb(ra[row_cnt].seg, ra[row_cnt].off);
    int16_t rep_cnt = 1;
    bool line_done = false;
    for (int plane_cnt = 0; plane_cnt < kPlanes && !line_done; ++plane_cnt) {
      select_plane_read(uint8_t(plane_cnt));
      for (int byte_cnt = 0; byte_cnt < kBytesPerPlaneLine; ++byte_cnt) {
        if (plane_cnt == 0 && byte_cnt == 0) continue;  // already in last_byte
        const uint8_t this_byte = dos::peekb(ra[row_cnt].seg, uint16_t(ra[row_cnt].off + byte_cnt));
        const bool last_of_line = plane_cnt == kPlanes - 1 && byte_cnt == kBytesPerPlaneLine - 1;
        if (this_byte == last_byte) {
          ++rep_cnt;
        } else {
          encput(last_byte, rep_cnt, fp);
          rep_cnt = 1;
          if (last_of_line) {
            encput(this_byte, 1, fp);
            line_done = true;
            break;
          }
        }
        if (rep_cnt == 63) {
          encput(last_byte, 63, fp);
          rep_cnt = 0;
        }
        if (last_of_line) {
          encput(last_byte, rep_cnt, fp);
          rep_cnt = 0;
        }
        last_byte = this_byte;
      }
    }
  }
  dos::outportb(0x3CF, 0);
  // A failed fputc of encput leaves the stream's error flag; the close writes what is
  // still buffered.
  written = written && std::ferror(fp) == 0;
  const bool closed = std::fclose(fp) == 0;
  if (!written || !closed)
    std::fprintf(stderr, "fractais: %s\n", dos::trf("cannot write picture: %s", filename).c_str());
  return written && closed;
}
