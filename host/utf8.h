// Reading UTF-8, one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

// Whether byte `b` continues a UTF-8 sequence (10xxxxxx).
inline bool utf8_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence at the front of `s` (not empty) into `c`; returns its length
// in bytes, or 0 when it is not a well-formed sequence (bad lead or continuation byte,
// overlong form, surrogate, past U+10FFFF, cut short).
std::size_t utf8_decode(std::string_view s, char32_t& c);

}  // namespace host
