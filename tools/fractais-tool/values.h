// The numbers the tool takes on its command line: plain decimal, an optional minus sign
// and digits only ("0x10", "1e3", "+5" and "2.0" are not numbers here).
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

}  // namespace tool
