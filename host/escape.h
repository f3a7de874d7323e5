// Text that came from outside (a file name, a script line) made safe to echo on a
// terminal: bytes that are not printable ASCII become \xNN and the backslash \\, so a
// name holding ESC[2J is shown, not obeyed, and every byte can be read back.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string escaped(std::string_view text);

}  // namespace host
