// Coloured console text. On a terminal the sixteen text colours become ANSI
// sequences; into a pipe or a file the text goes out plain.
#include "platform/console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/dos.h"

namespace {

// Text colour -> ANSI foreground code:
//   | 0 black 30 | 1 blue 34  | 2 green 32  | 3 cyan 36  | 4 red 31  | 5 magenta 35  |
//   | 6 brown 33 | 7 grey 37  | 8..15 the bright forms 90..97 in the same order      |
constexpr int kAnsiBase[8] = {30, 34, 32, 36, 31, 35, 33, 37};

int current_colour = -1;  // -1: textcolor not called yet
int written_colour = -1;  // colour of the last sequence written to the terminal
bool sequence_written = false;
bool line_open = false;  // the last text written did not end its line

bool stdout_is_terminal() { return isatty(fileno(stdout)) == 1; }

}  // namespace

namespace dos {

void textcolor(int colour) { current_colour = colour & 0x0F; }

int cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return n;
  }
  std::string text(size_t(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(size_t(n));
  if (current_colour >= 0 && current_colour != written_colour && stdout_is_terminal()) {
    const int code = kAnsiBase[current_colour & 7] + (current_colour >= 8 ? 60 : 0);
    std::printf("\x1b[%dm", code);
    written_colour = current_colour;
    sequence_written = true;
  }
  std::fputs(text.c_str(), stdout);
  if (n > 0) line_open = text.back() != '\n';
  return n;
}

}  // namespace dos

namespace console {

void restore_colours() {
  if (!sequence_written) return;
  std::fputs("\x1b[0m", stdout);
  sequence_written = false;
  written_colour = -1;
}

void end_line() {
  if (line_open && stdout_is_terminal()) std::fputc('\n', stdout);
  line_open = false;
}

}  // namespace console
