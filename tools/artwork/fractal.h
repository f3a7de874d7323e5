// Fractal pictures inside the artwork, computed point by point with the renderers' own
// escape counts and coloured with their colour bands, so that the pictures show what
// the program draws.
#pragma once

namespace artwork {

// A view of the complex plane: the real part of the left edge, the imaginary part of
// the top row (growing downwards, as on the screens) and the span across the box.
struct view {
  double re, im, span;
};

// Fills the screen box (l, t)-(r, b) with the Mandelbrot set over `v`.
void mandelbox(int l, int t, int r, int b, const view& v);
// Fills the box with the filled Julia set of c = cre + cim i over `v`.
void juliabox(int l, int t, int r, int b, const view& v, double cre, double cim);

}  // namespace artwork
