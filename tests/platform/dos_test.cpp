/*
 * Calls the DOS runtime's services and checks what each leaves behind. Tests on the Runtime
 * fixture read the effect back from the fixture's host, the display adapter, a real file or the
 * caller's own memory. The Console tests need no fixture and differ in where standard output goes:
 * a capture gets plain text, a pseudo-terminal also gets colour sequences.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/platform/booted.h"

namespace {

using Runtime = Booted;

// In radix 8 and 16 a negative value shows its 16-bit pattern instead of a minus sign: -2 is
// 65534, octal 177776.
TEST(Itoa, SixteenBitValues) {
  const struct {
    int16_t value;
    int radix;
    const char* text;
  } cases[] = {
      {0, 10, "0"},         {7, 10, "7"},           {-5, 10, "-5"},
      {32767, 10, "32767"}, {-32768, 10, "-32768"}, {255, 16, "ff"},
      {-1, 16, "ffff"},     {5, 2, "101"},          {-2, 8, "177776"},
  };
  for (const auto& c : cases) {
    char buf[20];
    EXPECT_STREQ(dos::itoa(c.value, buf, c.radix), c.text) << c.value << " radix " << c.radix;
  }
}

TEST_F(Runtime, WordsRoundTripLittleEndianAndCountAsActivity) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const uint64_t before = host.source()->activity();
  for (int16_t w : {int16_t(0x1234), int16_t(-2), int16_t(0)}) EXPECT_EQ(dos::putw(w, f), w);
  EXPECT_GT(host.source()->activity(), before);
  std::fputc(0x77, f);  // a last, lone byte
  // filelength gets only the descriptor, so bytes still in the stream's buffer must go out first:
  // three words and one byte make 7.
  std::fflush(f);
  EXPECT_EQ(dos::filelength(fileno(f)), 7);

  std::rewind(f);
  EXPECT_EQ(std::fgetc(f), 0x34);
  EXPECT_EQ(std::fgetc(f), 0x12);
  EXPECT_EQ(dos::getw(f), -2);
  EXPECT_EQ(dos::getw(f), 0);
  EXPECT_EQ(dos::getw(f), -1);  // only one byte left
  EXPECT_EQ(dos::getw(f), -1);  // end of file
  std::fclose(f);

  EXPECT_EQ(dos::filelength(-1), -1);
  FILE* ro = std::fopen("/dev/null", "rb");
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(dos::putw(5, ro), -1);  // not writable
  std::fclose(ro);
}

TEST_F(Runtime, DelayAndSpeakerGoToTheHost) {
  const uint64_t before = host.source()->activity();
  dos::delay(150);
  EXPECT_EQ(host.slept_ms, 150u);
  EXPECT_EQ(host.source()->activity(), before);
  dos::sound(440);
  dos::nosound();
  EXPECT_EQ(host.tones, (std::vector<std::string>{"sound 440", "nosound"}));
  EXPECT_GT(host.source()->activity(), before);
}

TEST_F(Runtime, FarMemoryReachesDisplayMemoryAndRegisteredBlocks) {
  // Scan line 479 begins at A95Bh:0000, byte 80 * 479 of the planes.
  dos::outportb(0x3C4, 2);
  // Mask 0x02 sends the write to plane 1 alone. The segment starts at 0xA95B0 - 0xA0000 = 38320,
  // which is 80 * 479.
  dos::outportb(0x3C5, 0x02);
  dos::pokeb(0xA95B, 0x0003, 0x5A);
  EXPECT_EQ(vga::adapter().plane[1][80 * 479 + 3], 0x5A);
  EXPECT_EQ(vga::adapter().plane[0][80 * 479 + 3], 0x00);
  // A read returns one plane's byte, so plane 1 is selected before peekb looks for it.
  dos::outportb(0x3CE, 4);
  dos::outportb(0x3CF, 1);
  EXPECT_EQ(dos::peekb(0xA000, 80 * 479 + 3), 0x5A);
  dos::pokeb(0xAFFF, 0xFFFF, 1);  // past the planes: ignored
  EXPECT_EQ(dos::peekb(0xAFFF, 0xFFFF), 0);

  static uint8_t table[4] = {1, 2, 3, 4};
  const dos::FarAddress a = dos::far_address(table, sizeof table, &table[2]);
  EXPECT_EQ(a.off, 2);
  EXPECT_EQ(dos::far_address(table, sizeof table, table).seg, a.seg);  // registered once
  EXPECT_EQ(dos::peekb(a.seg, 3), 4);
  dos::pokeb(a.seg, 0, 9);
  EXPECT_EQ(table[0], 9);
  EXPECT_EQ(dos::far_resolve(a.seg, 4), nullptr);  // past the block
  dos::pokeb(a.seg, 4, 9);
  EXPECT_EQ(dos::peekb(a.seg, 4), 0);
  EXPECT_EQ(dos::peekb(0x0040, 0), 0);  // nothing registered there
}

TEST_F(Runtime, OtherInterruptsAreIgnored) {
  dos::REGPACK r{};
  r.r_ax = 0;
  dos::intr(0x21, &r);
  EXPECT_EQ(r.r_ax, 0);
  EXPECT_EQ(host.services, 0u);
}

TEST(Console, PlainTextWhenNotATerminal) {
  testing::internal::CaptureStdout();
  dos::textcolor(2);
  EXPECT_EQ(dos::cprintf("Linha %d\r\n", 1), 9);
  dos::textcolor(15);
  dos::cprintf("FIM");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Linha 1\r\nFIM");
}

TEST_F(Runtime, ExitEndsTheProcessWithTheCode) {
  EXPECT_EXIT(
      {
        std::fputs("unflushed", stdout);
        dos::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace

namespace {

// Runs `body` with standard output on a pseudo-terminal and gives back what it wrote.
template <typename Body>
std::string on_terminal(Body body) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pty";
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode keeps the terminal from translating line ends, so callers can compare exact bytes.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  // Text buffered earlier must leave before the switch, or it would land in the result.
  std::fflush(stdout);
  const int saved = dup(fileno(stdout));
  dup2(slave, fileno(stdout));
  body();
  // Flushed while the descriptor still points at the terminal; after the switch back the text
  // would miss the result.
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  close(slave);
  std::string out;
  char buf[256];
  // Nothing is read until body has returned, so its output must fit the terminal's buffer.
  // Non-blocking reads end the loop once that is drained.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(master);
  return out;
}

TEST(Console, ColourSequencesOnATerminalAndResetAtTheEnd) {
  const std::string out = on_terminal([] {
    dos::textcolor(2);
    dos::cprintf("A\r\n");
    dos::cprintf("B");
    dos::textcolor(15);
    dos::cprintf("C");
    console::restore_colours();
  });
  // Colour 2 becomes 32 and 15 becomes 97; B brings no sequence because the colour has not
  // changed.
  EXPECT_EQ(out, "\x1b[32mA\r\nB\x1b[97mC\x1b[0m");
}

}  // namespace
