// DOS runtime pieces: the interrupt call, number text, word streams, file length, the
// millisecond wait, the speaker, adapter ports and the program's end.
#include "platform/dos.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "platform/console.h"
#include "platform/int33.h"
#include "platform/vga.h"

namespace dos {

char* itoa(int16_t value, char* buf, int radix) {
  if (radix < 2 || radix > 36) {
    buf[0] = '\0';
    return buf;
  }
  char* out = buf;
  unsigned v = uint16_t(value);
  if (radix == 10 && value < 0) {
    *out++ = '-';
    v = unsigned(-int(value));
  }
  char digits[17];
  int n = 0;
  do {
    const unsigned d = v % unsigned(radix);
    digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
    v /= unsigned(radix);
  } while (v != 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return buf;
}

// Words low byte first, read without the stream locks as putw writes them.
int16_t getw(FILE* fp) {
  const int lo = getc_unlocked(fp);
  if (lo == EOF) return -1;
  const int hi = getc_unlocked(fp);
  if (hi == EOF) return -1;
  return int16_t(uint16_t(lo | hi << 8));
}

int32_t filelength(int fd) {
  platform::current_host().file_access();
  struct stat s;
  if (fstat(fd, &s) != 0) return -1;
  return int32_t(s.st_size);
}

void delay(unsigned ms) { platform::current_host().sleep_ms(ms); }

void sound(unsigned freq_hz) {
  platform::note_activity();
  platform::current_host().tone_on(freq_hz);
}

void nosound() {
  platform::note_activity();
  platform::current_host().tone_off();
}

void sync() { platform::current_host().sync_files(); }

void notice(const char* utf8) { platform::current_host().notice(utf8); }

void outportb(uint16_t port, uint8_t value) { vga::outportb(port, value); }
uint8_t inportb(uint16_t port) { return vga::inportb(port); }

void exit(int code) {
  platform::current_host().shutdown(code);
  console::restore_colours();
  console::end_line();
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace dos
