#include "host/escape.h"

#include <cstdio>

namespace host {

namespace {

void escape_byte(unsigned char c, std::string& e) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  e += hex;
}

// The length of the printable UTF-8 character at the start of `text`, or 0.
size_t printable_utf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || lead > 0xF4 || text.size() < n) return 0;
  char32_t cp = lead & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool unprinted = cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ||
                         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
  return cp < least[n] || unprinted ? 0 : n;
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
