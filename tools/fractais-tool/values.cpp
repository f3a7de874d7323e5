/*
 * Turns command-line text into whole numbers within bounds or into long double decimals, and
 * throws a failure naming the value when the text does not fit. Both parsers pair std::from_chars
 * with a check of the text's form, because from_chars alone stops quietly at the first character
 * it cannot use. Texts of the wrong form and values out of range get different messages. No state
 * is kept between calls.
 */
#include "tools/fractais-tool/values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/messages.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace {

// At least one character must follow `from`, so an empty text, or "-" read from 1, is refused.
bool digits(const std::string& s, size_t from) {
  return s.size() > from && s.find_first_not_of("0123456789", from) == std::string::npos;
}

// "-2.0" (or "-2,0") -> -200 when `text` is a decimal fraction of a few digits.
bool hundredths_of(std::string text, long long* h) {
  const size_t from = text.rfind('-', 0) == 0 ? 1 : 0;
  const size_t point = text.find_first_of(".,", from);
  if (point == std::string::npos || text.size() > 9) return false;
  const std::string whole = text.substr(from, point - from), part = text.substr(point + 1);
  // One side of the point may be empty but not both: ".5" gives 50 and "3." gives 300, while "-."
  // is refused.
  if ((!whole.empty() && !digits(whole, 0)) || (!part.empty() && !digits(part, 0)) ||
      whole.size() + part.size() == 0)
    return false;
  // With the comma replaced, "-2,0" and "-2.0" reach strtod as the same text. Rounding matters
  // after it: 0.29 * 100 falls just below 29 in a double, and truncation would give 28.
  text[point] = '.';
  *h = std::llround(std::strtod(text.c_str(), nullptr) * 100);
  return true;
}

// [+-] (digits [. digits] | . digits) [(e|E) [+-] digits]
bool decimalform(const std::string& s) {
  size_t at = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const size_t whole = s.find_first_not_of("0123456789", at);
  size_t end = whole == std::string::npos ? s.size() : whole;
  bool digits_seen = end > at;
  if (end < s.size() && s[end] == '.') {
    const size_t part = s.find_first_not_of("0123456789", end + 1);
    const size_t stop = part == std::string::npos ? s.size() : part;
    // A point alone adds no digit, so "." and "+.e5" fail below, while "3." passes on its whole
    // part.
    digits_seen = digits_seen || stop > end + 1;
    end = stop;
  }
  if (!digits_seen) return false;
  if (end == s.size()) return true;
  if (s[end] != 'e' && s[end] != 'E') return false;
  at = end + 1;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  return digits(s, at);
}

}  // namespace

const char* numberforms() {
  return host::tr(
      "Whole numbers (values in hundredths, --step, --aa, --threads, --scale and the two of "
      "--size) are digits with an optional minus sign: -200. Decimals (--window, --center, "
      "--span) are digits with an optional sign, one decimal point and an exponent: -0.75, "
      ".5, 5e-4 (a negative one with a digit before its point). Hexadecimal numbers, inf, "
      "nan, commas and spaces are refused.");
}

long double decimalnumber(const std::string& name, const std::string& text) {
  long double v = 0;
  // from_chars takes no leading plus, so it is skipped here; "+-5" is still refused by
  // decimalform.
  const char* first = text.data() + (text.rfind('+', 0) == 0 ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // An out-of-range result passes this test so that a well-formed text such as 1e99999 is told it
  // is out of range. decimalform is what refuses "inf" and "nan", which from_chars reads.
  if (!decimalform(text) || end != last ||
      (ec != std::errc() && ec != std::errc::result_out_of_range))
    throw failure(
        host::trf("%s %s is not a decimal number (digits with an optional sign, "
                  "decimal point and exponent, as -0.75 or 5e-4)",
                  name.c_str(), text.c_str()));
  if (ec == std::errc::result_out_of_range)
    throw failure(host::trf("%s %s is out of range", name.c_str(), text.c_str()));
  return v;
}

long long number(const std::string& name, const std::string& text, long long lo, long long hi,
                 const std::string& range, unit u) {
  if (!digits(text, text.rfind('-', 0) == 0 ? 1 : 0)) {
    long long h = 0;
    if (u == unit::hundredths && hundredths_of(text, &h))
      throw failure(
          host::trf("%s %s is not a whole decimal number: values are in hundredths (%lld means %s)",
                    name.c_str(), text.c_str(), h, decimal(int(h)).c_str()));
    // Reached when hundredths_of gives no value to quote, as for "1.2.3" or a text over nine
    // characters.
    if (u == unit::hundredths && text.find_first_of(".,") != std::string::npos)
      throw failure(host::trf(
          "%s %s is not a whole decimal number: values are in hundredths (-200 means -2.00)",
          name.c_str(), text.c_str()));
    throw failure(host::trf("%s %s is not a whole decimal number", name.c_str(), text.c_str()));
  }
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The form is already checked, so an error here means overflow. It leaves v at 0, which may lie
  // within the bounds, hence the test of ec.
  if (ec != std::errc() || v < lo || v > hi)
    throw failure(
        host::trf("%s %s is out of range (%s)", name.c_str(), text.c_str(), range.c_str()));
  return v;
}

}  // namespace tool
