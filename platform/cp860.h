// Code page 860 (the Portuguese PC character set), the encoding of every text the
// program draws. Texts in the sources are UTF-8; they become code page bytes here.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to code page 860. The house sign U+2302 becomes 127; characters the code page
// lacks become '?'.
std::string cp860(std::string_view utf8);

// The Unicode character of code page byte `byte` (127 gives U+007F, as iconv has it).
char32_t cp860_to_unicode(unsigned char byte);
