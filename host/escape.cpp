/*
 * Copies text byte by byte, replacing the backslash and bytes outside printable ASCII with
 * escapes.
 */
#include "host/escape.h"

#include <cstdio>

namespace host {

std::string escaped(std::string_view text) {
  std::string e;
  e.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      e += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      // Four characters and the terminating zero: 0x1B becomes \x1B.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      e += hex;
    } else {
      e += ch;
    }
  }
  return e;
}

}  // namespace host
