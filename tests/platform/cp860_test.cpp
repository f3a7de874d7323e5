// Code page 860 against glibc's own table of it, and the UTF-8 texts of the sources.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/cp860.h"

namespace {

// The character iconv gives for one code page byte, or 0xFFFFFFFF when it gives none.
char32_t iconv_char(iconv_t cd, unsigned char byte) {
  char in[1] = {char(byte)};
  char32_t out[2] = {0, 0};
  char* in_p = in;
  char* out_p = reinterpret_cast<char*>(out);
  size_t in_left = 1, out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == size_t(-1) || in_left != 0) {
    return 0xFFFFFFFF;
  }
  return out[0];
}

std::string utf8_of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(Cp860, EveryByteMatchesIconvAndComesBackFromUtf8) {
  iconv_t cd = iconv_open("UTF-32LE", "CP860");
  // iconv's failure value is (iconv_t)-1, a pointer made of an integer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  ASSERT_NE(cd, iconv_t(-1)) << "glibc has no CP860 converter";
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = cp860_to_unicode(byte);
    EXPECT_EQ(uint32_t(c), uint32_t(iconv_char(cd, byte))) << "byte " << byte;
    EXPECT_EQ(cp860(utf8_of(c)), std::string(1, char(byte))) << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(Cp860, Texts) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } const cases[] = {
      {"Botão esquerdo do rato.", "Bot\x84o esquerdo do rato."},
      {"Seleccção", "Selecc\x87\x84o"},
      {"⌂X:", "\x7FX:"},
      {"€ and ÿ and 😀", "? and ? and ?"},  // not in the code page
      {"a\xC3", "a?"},                     // sequence cut short
      {"a\x80\xBF"
       "b",
       "a?b"},                                              // stray continuation bytes
      {"\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80", "?|?|?"},  // overlong, surrogate, too big
      {"\xE2\x8C"
       "A",
       "?A"},  // lead byte without all its continuations
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cp860(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
