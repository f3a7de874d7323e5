// Where the 640 × 480 picture sits in a window of any size, and how window positions
// map to screen pixels and back. Pure geometry: the SDL host uses it for drawing (in
// output pixels) and for the pointer (in window coordinates).
#pragma once

namespace host {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle inside the window
};

// Largest integer scale at which the picture fits an area (at least 1).
int integer_scale(int area_w, int area_h);

// The largest 4:3 rectangle that fits a window of w × h, centred; bands of black fill
// the rest.
Viewport letterbox(int w, int h);

// How the picture is brought to the viewport's size sharply: enlarged by `enlarge`, the
// whole number at or above the scale needed, with nearest-pixel sampling, then (unless
// `exact`, when that already is the viewport's size) filtered linearly to the final
// size. Every screen pixel thus spans a whole number of enlarged pixels, and the linear
// step blends at most one pixel's width at each edge between two of them.
struct Sharp {
  int enlarge = 1;
  bool exact = true;
};
Sharp sharp_scale(const Viewport& v);

struct ScreenPoint {
  int x = 0, y = 0;
  bool inside = false;  // false: the position was in a black band and has been clamped
};

// The screen pixel under window position (wx, wy); positions outside the picture clamp
// to its nearest edge pixel.
ScreenPoint window_to_screen(const Viewport& v, int wx, int wy);

// The window position at the centre of screen pixel (sx, sy).
void screen_to_window(const Viewport& v, int sx, int sy, int* wx, int* wy);

}  // namespace host
