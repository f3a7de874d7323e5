// Code page 860: bytes 0..127 are ASCII (127 is drawn as the house sign), bytes 128..255
// the Portuguese letters, box drawing and symbols below.
#include "platform/cp860.h"

#include <cstdint>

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

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence at the front of `s` into `c`; returns its length in bytes,
// or 0 when it is not a well-formed sequence (bad lead or continuation byte, overlong
// form, surrogate, past U+10FFFF).
std::size_t decode(std::string_view s, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(s[0]);
  std::size_t length;
  char32_t least;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, c = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (!continuation(b)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string cp860(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = decode(utf8, c);
    if (length == 0) {
      // A malformed sequence: one '?' for its lead byte and the continuation bytes after it.
      out += kUnknown;
      std::size_t skip = 1;
      while (skip < utf8.size() && continuation(static_cast<unsigned char>(utf8[skip]))) ++skip;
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
