#include "host/quoted.h"

#include <cstdio>

namespace host {

std::string quoted(std::string_view text) {
  std::string q = "\"";
  size_t shown = 0;
  for (; shown < text.size() && shown < kMaxQuotedChars; ++shown) {
    unsigned char c = static_cast<unsigned char>(text[shown]);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    } else {
      q += char(c);
    }
  }
  if (shown < text.size()) q += "...";
  return q + "\"";
}

}  // namespace host
