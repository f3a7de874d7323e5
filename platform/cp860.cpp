// Code page 860: bytes 0..127 are ASCII (127 is drawn as the house sign), bytes 128..255
// the Portuguese letters, box drawing and symbols below.
#include "platform/cp860.h"

#include <cstdint>

#include "host/utf8.h"

namespace {

// The characters of bytes 128..255, sixteen a line.
constexpr char32_t kUpperHalf[] =
    U"ÇüéâãàÁçêÊèÍÔìÃÂ"        // 80h
    U"ÉÀÈôõòÚùÌÕÜ¢£Ù₧Ó"        // 90h
    U"áíóúñÑªº¿Ò¬½¼¡«»"        // A0h
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // B0h
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // C0h
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // D0h
    U"αßΓπΣσµτΦΘΩδ∞φε∩"        // E0h
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // F0h
static_assert(sizeof(kUpperHalf) / sizeof(char32_t) == 128 + 1);

constexpr char32_t kHouse = U'\u2302';
constexpr char kUnknown = '?';

// The byte for Unicode character `c`, or '?' when the code page lacks it.
char to_byte(char32_t c) {
  if (c < 0x80) return char(c);
  if (c == kHouse) return char(127);
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == c) return char(128 + i);
  }
  return kUnknown;
}

}  // namespace

std::string cp860(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = host::utf8_decode(utf8, c);
    if (length == 0) {
      // A malformed sequence: one '?' for its lead byte and the continuation bytes after it.
      out += kUnknown;
      std::size_t skip = 1;
      while (skip < utf8.size() && host::utf8_continuation(static_cast<unsigned char>(utf8[skip])))
        ++skip;
      utf8.remove_prefix(skip);
      continue;
    }
    out += to_byte(c);
    utf8.remove_prefix(length);
  }
  return out;
}

char32_t cp860_to_unicode(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : kUpperHalf[byte - 0x80];
}
