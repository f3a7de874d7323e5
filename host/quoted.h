// Text from outside (a script, a command line) quoted in an error message, so that it
// never sends control sequences to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Longest piece of text quoted in an error message.
constexpr size_t kMaxQuotedChars = 80;

// `text` in double quotes for an error message: at most kMaxQuotedChars characters
// (longer text is cut and ends in "..."), bytes that are not printable ASCII, the quote
// and the backslash escaped as \xNN, \" and \\.
std::string quoted(std::string_view text);

}  // namespace host
