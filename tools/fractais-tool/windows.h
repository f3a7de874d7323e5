// The window of a picture: where in the plane it lies and, for a Julia set, its constant.
// The screens and the data files hold it in hundredths (hundredths_window); the renderers
// compute with its single-precision values (window). Each maker below gives the window
// of one way of asking for it: hundredths, decimals for the left and top edges and the
// span, a centre with the span across the shorter side, or the header of a data file.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

struct imagesize {
  int width = 0, height = 0;
};

// In hundredths, as the screens take it: left edge, top edge (growing downwards), span
// (a Julia square's side) and a Julia set's constant c.
struct hundredths_window {
  bool julia = false;
  int16_t left = 0, top = 0, span = 0;
  int16_t cr = 0, ci = 0;
};

// As the renderers compute with it: single-precision left edge, top edge, span across
// the width and c. The rows go on downwards from the top edge at the columns' step.
struct window {
  bool julia = false;
  float left = 0, top = 0, span = 0, cr = 0, ci = 0;
};

// The hundredths as the renderers round them.
window inhundredths(const hundredths_window& h);

// Decimals ("-0.7453", "5e-4"), each rounded to single precision as the renderers round
// hundredths: -2, -1.5 and 3 are the window of -200, -150 and 300. c comes from `julia`'s
// hundredths. Throws failure for a value that is not a decimal number (tool::decimalnumber),
// a span not above 0, and a window whose step between samples (span / (width × aa)) is
// below single precision's resolution at its corners, naming the smallest span that
// works there.
window indecimals(const std::string& left, const std::string& top, const std::string& span,
                  const hundredths_window& julia, imagesize size, int aa);

// Centred on cr + ci·i, with `span` across the shorter side of a picture of `size`;
// refused as indecimals refuses.
window centred(const std::string& cr, const std::string& ci, const std::string& span,
               const hundredths_window& julia, imagesize size, int aa);

// Throws failure unless `w`'s span is above 0; `name` and `text` are the span as given
// ("SPAN", "-300"): "SPAN -300 is not above 0: a picture needs a window of some width".
void needwidth(const window& w, const std::string& name, const std::string& text);

// The window and, for a Julia file, c of a data file's header; throws failure when the
// file cannot be read, is damaged, or ends within its header.
window ofdatafile(const std::string& path);

}  // namespace tool
