/*
 * Builds the mouse scripts that drive the program and turns its screen dumps and event logs back
 * into values a test can compare. Text is recognised by drawing it with the program's own graphics
 * library on a fake host and comparing 8 by 8 cells of colour 13, so no font table is kept here.
 * text_at looks for an exact match among the glyphs, while shows only asks that the expected
 * pixels are present. Log readers go line by line and rely on the time at the start of a line.
 */
#include "screen_checks.h"

#include <array>
#include <fstream>

#include "platform/cp860.h"
#include "devices/graphics.h"
#include "files/pcx.h"
#include "host/host.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "render/bands.h"
#include "tests/support/fake_host.h"
#include "tests/support/program.h"

namespace screenchecks {

namespace {

using cellmask = std::array<uint8_t, 8>;  // one byte a row, bit 7 the leftmost pixel

// The y given is the text's middle, so the cell covers rows y - 4 to y + 3. Pixels off the screen
// count as unset, but the screen itself must be full size because at checks no bounds.
cellmask cell(const screen& s, int x, int y) {
  cellmask m{};
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const int px = x + col, py = y - 4 + row;
      if (px >= 0 && px < 640 && py >= 0 && py < 480 && at(s, px, py) == 13)
        m[size_t(row)] |= uint8_t(0x80u >> col);
    }
  return m;
}

// Draws `bytes` (code page text) at (100, 100 + 10 * line) for each of its lines on a
// cleared screen of the program's own graphics library, with the screens' text
// settings, and gives back that screen.
screen drawn(const std::vector<std::string>& lines) {
  static testsupport::fake_host host;
  platform::boot(host);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  setcolor(13);
  // Lines lie 10 pixels apart, so the 8-pixel cells of neighbouring lines never overlap.
  for (size_t l = 0; l < lines.size(); ++l) outtextxy(100, 100 + 10 * int(l), lines[l].c_str());
  screen s(host::kScreenPixels);
  vga::compose(s.data());
  return s;
}

// The cells of the code page characters 32 to 127.
const std::array<cellmask, 96>& font() {
  static const std::array<cellmask, 96> glyphs = [] {
    // Six lines of sixteen characters, so that every one fits on the screen.
    std::vector<std::string> lines(6);
    for (int c = 32; c < 128; ++c) lines[size_t(c - 32) / 16].push_back(char(c));
    const screen s = drawn(lines);
    std::array<cellmask, 96> g{};
    for (int i = 0; i < 96; ++i) g[size_t(i)] = cell(s, 100 + 8 * (i % 16), 100 + 10 * (i / 16));
    return g;
  }();
  return glyphs;
}

}  // namespace

std::string click(int x, int y, int hold_ms, int after_ms) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\ndown left\nwait " +
         std::to_string(hold_ms) + "\nup left\nwait " + std::to_string(after_ms) + "\n";
}

// Built at start-up, so the enter functions must not be called from another file's namespace-scope
// initialisers; click can be.
static const std::string kAtMenu = "wait 2100\n";
std::string enter_mandelbrot() { return kAtMenu + click(190, 144); }
std::string enter_julia() { return kAtMenu + click(190, 235); }
std::string enter_viewer() { return kAtMenu + click(190, 190); }
std::string leave_screen() { return click(7, 5); }
std::string leave_and_end() { return click(7, 5) + click(7, 5); }

std::string text_at(const screen& s, int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const cellmask m = cell(s, x + 8 * i, y);
    char found = '?';
    // The search starts at the space, so an empty cell matches it first.
    for (int c = 0; c < 96; ++c)
      if (font()[size_t(c)] == m) {
        found = char(32 + c);
        break;
      }
    out.push_back(found);
  }
  return out;
}

bool shows(const screen& s, int x, int y, std::string_view utf8) {
  const std::string bytes = cp860(utf8);
  const screen expected = drawn({bytes});
  // Counts code page bytes, one per cell, not UTF-8 bytes. A space wants no pixels and so matches
  // anything.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const cellmask want = cell(expected, 100 + 8 * int(i), 100);
    const cellmask got = cell(s, x + 8 * int(i), y);
    for (size_t row = 0; row < 8; ++row)
      if ((got[row] & want[row]) != want[row]) return false;
  }
  return true;
}

screen picture(const char* name) {
  static testsupport::fake_host host;
  platform::boot(host);
  InitPCX();
  LoadPCX(testsupport::build_file(name).c_str());
  screen s(host::kScreenPixels);
  vga::compose(s.data());
  return s;
}

int readerband(int16_t n) { return bandcolour(n); }

// A tone still sounding when the log ends is left out. For example, a start at 2500 and a nosound
// at 2600 give {2500, 100}.
std::vector<std::pair<double, double>> beeps(const std::string& log) {
  std::vector<std::pair<double, double>> out;
  double start = -1;
  for (const std::string& l : testsupport::read_lines(log)) {
    const double t = std::stod(l);
    if (l.find(" sound 1000") != std::string::npos) start = t;
    // A nosound with no 1000 Hz tone before it is ignored; start is -1 while none is pending.
    if (l.find(" nosound") != std::string::npos && start >= 0) {
      out.push_back({start, t - start});
      start = -1;
    }
  }
  return out;
}

std::vector<double> beep_lengths(const std::string& log) {
  std::vector<double> lengths;
  for (const auto& beep : beeps(log)) lengths.push_back(beep.second);
  return lengths;
}

std::vector<std::pair<double, std::string>> notices(const std::string& log) {
  std::vector<std::pair<double, std::string>> out;
  for (const std::string& l : testsupport::read_lines(log)) {
    const size_t at = l.find(" notice ");
    // 8 is the length of " notice ", so the text begins right after it.
    if (at != std::string::npos) out.push_back({std::stod(l), l.substr(at + 8)});
  }
  return out;
}

std::vector<std::string> notice_texts(const std::string& log) {
  std::vector<std::string> texts;
  for (const auto& n : notices(log)) texts.push_back(n.second);
  return texts;
}

void write_words(const std::string& path, const std::vector<int16_t>& words) {
  std::ofstream out(path, std::ios::binary);
  for (int16_t w : words) {
    // Low byte first, whatever the machine's byte order: -200 is 0xff38 and is written as 38 ff.
    out.put(char(w & 0xff));
    out.put(char((w >> 8) & 0xff));
  }
}

}  // namespace screenchecks
