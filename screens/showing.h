// Pieces the screens share for showing stored pictures and their window values: texts in
// the screen's own character set, the row of window values under a picture window, and
// the counts of a data file drawn in their colour bands.
#pragma once

#include <cstdio>
#include <string_view>

#include "files/datafile.h"
#include "shell/controls/controls.h"

// Draws a UTF-8 text at (x, y) (left end, vertical middle) in the drawing colour.
void say(int x, int y, std::string_view utf8);

// The view window of a stored picture, as one row of labelled numbers: "X:" and the left
// edge, "Y:" and the top edge (each with its own minus sign), "⌂X:" and the horizontal
// span, "⌂Y:" and the vertical span.
struct viewrow {
  controls::rect box;  // cleared before the row is drawn
  controls::point xlabel, ylabel, wlabel, hlabel;
  controls::field left, top, width, height;  // only their minus and digit places are used
};

// The rows under the viewer's two windows and under the Julia screen's map.
extern const viewrow viewerleftrow, viewerrightrow, maprow;

// Paints the row's box black (empty fill, colour 0) and draws the labels and numbers.
void drawviewrow(const viewrow& row, const viewheader& h);

// Reads one count for every point of the scan at step rr (>= 1) and draws it at
// (left + i, top + j) in its colour band; pixels between the points keep what they show.
void drawcounts(FILE* f, int16_t rr, int left, int top);
