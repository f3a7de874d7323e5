/*
 * Quotes text byte by byte, so the length limit counts input bytes rather than the longer escaped
 * output.
 */
#include "host/quoted.h"

#include <algorithm>

#include "host/escape.h"

namespace host {

std::string quoted(std::string_view text) {
  std::string q = "\"";
  const size_t shown = std::min(text.size(), kMaxQuotedChars);
  for (const char c : text.substr(0, shown)) q += c == '"' ? std::string("\\\"") : escaped({&c, 1});
  if (shown < text.size()) q += "...";
  return q + "\"";
}

}  // namespace host
