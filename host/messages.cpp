/*
 * Formats a translated message in two passes: measure, then print.
 */
#include "host/messages.h"

#include <cstdarg>
#include <cstdio>

namespace host {

std::string trf(const char* msgid, ...) {
  va_list args;
  va_start(args, msgid);
  // Measuring uses up args, so the printing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const char* format = tr(msgid);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace host
