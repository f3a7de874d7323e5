// What the three explorer screens share in their pictures: the background with the
// caption bar, the upper panel with the picture windows, the lower panel with the spin
// fields, and the legend of the colour bands.
#pragma once

#include <string_view>

#include "shell/controls/controls.h"

namespace artwork {

// Background, caption bar and the two panels: the upper one from y 16 to 406, the
// lower one from 410 to 458.
void explorerframe(std::string_view caption);
constexpr int kUpperTop = 16, kUpperBottom = 406, kLowerTop = 410, kLowerBottom = 458;

// A spin field: its black well (the box the program clears) and its two arrow keys.
void spinfield(const controls::rect& box, const controls::rect& up, const controls::rect& down);
// A label centred under a field group spanning x l..r of the lower panel.
void fieldlabel(int l, int r, std::string_view label);

// The Zoom button with a line on how to use it.
void zoombutton();

// The picture window whose rendered square has its top-left pixel at `corner`.
void picturewindow(controls::point corner);

// The colour bands as a column of swatches with their count ranges, from (x, y) down,
// `pitch` pixels a band.
void bandlegend(int x, int y, int pitch);

}  // namespace artwork
