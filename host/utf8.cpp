/*
 * The lead byte fixes the length, the first bits and the least value that length may carry; each
 * continuation byte then adds six bits.
 */
#include "host/utf8.h"

namespace host {

std::size_t utf8_decode(std::string_view s, char32_t& c) {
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
    if (!utf8_continuation(b)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // C3 A7 gives 3 << 6 | 27h = E7h and passes; C0 80 gives 0, under the 80h that two bytes need.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace host
