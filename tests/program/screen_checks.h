// What the screen tests share: mouse-script pieces that reach the three working screens,
// reading texts back from a screen dump, and the screen pictures as loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace screenchecks {

using screen = std::vector<uint8_t>;

inline uint8_t at(const screen& s, int x, int y) { return s[size_t(y) * 640 + size_t(x)]; }

// A left click at (x, y): the button is held `hold_ms`, then the script waits `after_ms`.
std::string click(int x, int y, int hold_ms = 20, int after_ms = 300);

// From program start: the intro, then a click on the menu item.
std::string enter_mandelbrot();
std::string enter_julia();
std::string enter_viewer();
// From a screen: its quit area, then the menu's, which ends the program with code 0.
std::string leave_and_end();
// From a screen back to the menu only.
std::string leave_screen();

// The n characters drawn at (x, y) (left end, vertical middle) in colour 13, read cell
// by cell: ' ' for an empty cell, '?' for one that is no character of the font.
std::string text_at(const screen& s, int x, int y, int n);
// Whether every pixel of the UTF-8 text drawn at (x, y) has colour 13 (other colour-13
// pixels nearby are allowed).
bool shows(const screen& s, int x, int y, std::string_view utf8);

// A picture of the build as the program's loader puts it on the screen.
screen picture(const char* name);

// The palette entry of a count as the viewer and the map draw it; -1 for no pixel.
int readerband(int16_t n);

// The 1000 Hz tones of a host log: the time each starts and its length, in ms.
std::vector<std::pair<double, double>> beeps(const std::string& log);
// Their lengths alone.
std::vector<double> beep_lengths(const std::string& log);

// The `notice` lines of a host log: the time of each and its text; the texts alone.
std::vector<std::pair<double, std::string>> notices(const std::string& log);
std::vector<std::string> notice_texts(const std::string& log);

// Writes 16-bit little-endian words as a file.
void write_words(const std::string& path, const std::vector<int16_t>& words);

}  // namespace screenchecks
