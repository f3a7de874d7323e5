// Text that came from outside (a file name, a script line) made safe to echo on a
// terminal: bytes that are not printable ASCII become \xNN and the backslash \\, so a
// name holding ESC[2J is shown, not obeyed, and every byte can be read back.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string escaped(std::string_view text);

// The same for a line in the user's language that may hold such text: whole UTF-8
// characters that a terminal prints stay as they are ("não é possível ler cálculo.2"),
// while control characters (C1 too), the marks that turn the direction of a line, and
// bytes that are not UTF-8 are escaped as above.
std::string escaped_line(std::string_view text);

}  // namespace host
