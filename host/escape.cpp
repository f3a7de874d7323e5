#include "host/escape.h"

#include <cstdio>

#include "host/utf8.h"

namespace host {

namespace {

void escape_byte(unsigned char c, std::string& e) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  e += hex;
}

// The length of the printable UTF-8 character at the start of `text`, or 0: not for
// control characters (C1 included) nor the marks that turn a line's direction.
size_t printable_utf8(std::string_view text) {
  char32_t cp = 0;
  const size_t n = utf8_decode(text, cp);
  const bool unprinted =
      cp < 0xA0 || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
  return n < 2 || unprinted ? 0 : n;
}

std::string escape(std::string_view text, bool keep_utf8) {
  std::string e;
  e.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t whole = keep_utf8 && c >= 0x80 ? printable_utf8(text.substr(i)) : 0;
    if (whole > 0) {
      e.append(text.substr(i, whole));
      i += whole;
      continue;
    }
    if (c == '\\')
      e += "\\\\";
    else if (c < 0x20 || c >= 0x7F)
      escape_byte(c, e);
    else
      e += char(c);
    ++i;
  }
  return e;
}

}  // namespace

std::string escaped(std::string_view text) { return escape(text, false); }

std::string escaped_line(std::string_view text) { return escape(text, true); }

}  // namespace host
