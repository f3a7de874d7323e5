/*
 * Turns a command-line word into a bounded integer: its form is checked first, then it is
 * converted, then held against the bounds. Only a word of the wrong form is looked at again as a
 * fraction, to choose the hint in the message.
 */
#include "tools/fractais-tool/values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace {

bool digits(const std::string& s, size_t from) {
  return s.size() > from && s.find_first_not_of("0123456789", from) == std::string::npos;
}

// "-2.0" (or "-2,0") -> -200 when `text` is a decimal fraction of a few digits.
bool hundredths_of(std::string text, long long* h) {
  const size_t from = text.rfind('-', 0) == 0 ? 1 : 0;
  const size_t point = text.find_first_of(".,", from);
  if (point == std::string::npos || text.size() > 9) return false;
  const std::string whole = text.substr(from, point - from), part = text.substr(point + 1);
  // One side of the point may be empty, not both: "-.5" gives -50 and "2." gives 200, but "-." is
  // refused.
  if ((!whole.empty() && !digits(whole, 0)) || (!part.empty() && !digits(part, 0)) ||
      whole.size() + part.size() == 0)
    return false;
  text[point] = '.';
  *h = std::llround(std::strtod(text.c_str(), nullptr) * 100);
  return true;
}

}  // namespace

long long number(const std::string& name, const std::string& text, long long lo, long long hi,
                 const std::string& range, unit u) {
  const std::string what = name + " " + text;
  if (!digits(text, text.rfind('-', 0) == 0 ? 1 : 0)) {
    std::string hint;
    long long h = 0;
    if (u == unit::hundredths && hundredths_of(text, &h))
      hint = ": values are in hundredths (" + std::to_string(h) + " means " + decimal(int(h)) + ")";
    else if (u == unit::hundredths && text.find_first_of(".,") != std::string::npos)
      hint = ": values are in hundredths (-200 means -2.00)";
    throw failure(what + " is not a whole decimal number" + hint);
  }
  long long v = 0;
  // A number too large for long long sets ec, so it gets the same message as one outside the
  // bounds; end needs no check, as digits() has passed the whole text.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || v < lo || v > hi)
    throw failure(what + " is out of range (" + range + ")");
  return v;
}

}  // namespace tool
