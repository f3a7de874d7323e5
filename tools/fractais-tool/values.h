// The numbers the tool takes on its command line. Whole numbers (hundredths, steps,
// sizes, counts) are an optional minus sign and digits ("0x10", "1e3", "+5" and "2.0" are
// not whole numbers here); decimals (the windows in decimals) are an optional sign,
// digits with at most one decimal point, and an optional exponent. Hexadecimal, "inf",
// "nan", commas and spaces are neither. The words of --help come from here.
#pragma once

#include <string>

namespace tool {

enum class unit { plain, hundredths };

// `text` as a number from `lo` to `hi`; `name` and `range` (the bounds in words) are for
// the message. Throws failure: "LEFT 0x10 is not a whole decimal number", "--step
// 99999999999999999999 is out of range (1 to 99)". A value in hundredths written as a
// fraction gets a hint: "LEFT -2.0 is not a whole decimal number: values are in
// hundredths (-200 means -2.00)".
long long number(const std::string& name, const std::string& text, long long lo, long long hi,
                 const std::string& range, unit u = unit::plain);

// `text` as a decimal number: "-0.75", ".5", "3.", "1e-3", "2.5E+2". Throws failure, `name`
// naming the value: "--center CR 0x1p1 is not a decimal number (digits with an optional
// sign, decimal point and exponent, as -0.75 or 5e-4)".
long double decimalnumber(const std::string& name, const std::string& text);

// The forms above in words, for --help.
const char* numberforms();

}  // namespace tool
