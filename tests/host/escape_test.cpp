// Text from outside shown on a terminal: every byte a terminal would act on is escaped;
// in a line of the user's language, printable UTF-8 characters stay whole.
#include <gtest/gtest.h>

#include <string>

#include "host/escape.h"

namespace {

TEST(Escape, BytesATerminalWouldActOnAreShownNotObeyed) {
  const struct {
    const char* name;
    std::string text, escaped, line;
  } cases[] = {
      {"plain ASCII", "mand.2: ok", "mand.2: ok", "mand.2: ok"},
      {"backslash", "a\\b", "a\\\\b", "a\\\\b"},
      {"C0 controls and DEL", "\x1b[2J\n\x7f", "\\x1B[2J\\x0A\\x7F", "\\x1B[2J\\x0A\\x7F"},
      {"Portuguese", "não é possível", "n\\xC3\\xA3o \\xC3\\xA9 poss\\xC3\\xADvel",
       "não é possível"},
      {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x99\x82",
       "\\xE2\\x82\\xAC \\xF0\\x9F\\x99\\x82", "\xe2\x82\xac \xf0\x9f\x99\x82"},
      {"C1 control (CSI)",
       "\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J", "\\xC2\\x9B2J"},
      {"direction override",
       "a\xe2\x80\xae"
       "b",
       "a\\xE2\\x80\\xAEb", "a\\xE2\\x80\\xAEb"},
      {"not UTF-8", "\xff\xc3", "\\xFF\\xC3", "\\xFF\\xC3"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
      {"cut short", "\xe2\x82", "\\xE2\\x82", "\\xE2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::escaped(c.text), c.escaped);
    EXPECT_EQ(host::escaped_line(c.text), c.line);
  }
}

}  // namespace
