#include "tools/artwork/chrome.h"

#include <string>

#include "files/datafile.h"
#include "render/bands.h"
#include "tools/artwork/style.h"

using controls::rect;

namespace hot = controls::hot;

namespace artwork {

void explorerframe(std::string_view caption) {
  fill(0, 0, 639, 479, kDesk);
  captionbar(caption);
  raised(3, kUpperTop, 636, kUpperBottom);
  raised(3, kLowerTop, 636, kLowerBottom);
}

void spinfield(const rect& box, const rect& up, const rect& down) {
  well(box.xl, box.yt, box.xr, box.yb);
  arrowup(up);
  arrowdown(down);
}

void fieldlabel(int l, int r, std::string_view label) {
  // The added 1 makes the midpoint of an inclusive span round up: 92 to 153 gives 123.
  centred((l + r + 1) / 2, 447, label, black);
}

void zoombutton() {
  button(hot::Zoom, "Zoom");
  // The first line stops short of the Julia screen's map values (x 335).
  paragraph(62, 388, 11,
            {"Clique em Zoom; o botão esquerdo", "no canto superior esquerdo, o direito no fim."});
}

void picturewindow(controls::point corner) {
  // Both corners are inclusive, hence the minus 1 for a square of exactly kWindowSide pixels.
  window(corner.x, corner.y, corner.x + kWindowSide - 1, corner.y + kWindowSide - 1);
}

void bandlegend(int x, int y, int pitch) {
  // The bands read off the shared table, from the highest count down: one swatch for
  // every run of counts with the same colour.
  int hi = 101;
  while (hi >= 1) {
    const int c = bandcolour(int16_t(hi));
    // Extends the run downwards while the colour holds, stopping at 1 so that count 0 is never
    // looked up.
    int lo = hi;
    while (lo > 1 && bandcolour(int16_t(lo - 1)) == c) --lo;
    well(x, y, x + 11, y + 7);
    fill(x, y, x + 11, y + 7, c);
    std::string range =
        lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
    text(x + 18, y + 4, range, black);
    y += pitch;
    // Resumes just below the finished run: after "40-101" the next starts at 39. A run reaching 1
    // sets hi to 0 and ends the loop.
    hi = lo - 1;
  }
}

}  // namespace artwork
