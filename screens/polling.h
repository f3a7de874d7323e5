// The polling loop of the two working screens: a pass reads the mouse until the left
// button is down, then tests the position against the screen's hot areas in its order
// and runs the action of each one that holds it, until the screen's quit area is clicked.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>

#include "shell/controls/controls.h"
#include "shell/controls/state.h"

struct mousestop;

// How a pass reads the position. `whileup`: only while the button is up, so a held
// button repeats the action where it went down (the Mandelbrot screen). `afterpress`:
// every pass, and once more when the press is found, so a held button follows the
// pointer (the Julia screen).
enum class reading { whileup, afterpress };

// What the loop does after an action: the next pass at once; the next pass once the
// button is up (a zoom selection, a rendering: their click is not taken twice); or, after
// the remaining tests of this pass, leave the screen.
enum class afterclick { goon, waitup, leave };

struct hotaction {
  const controls::rect* area;
  std::function<void()> act;  // may be empty
  afterclick then = afterclick::goon;
};

// The quit area: leave the screen.
hotaction leaves(const controls::rect* area);
// An action that follows the mouse itself (a zoom selection, a rendering): the button is
// then awaited up.
hotaction takesover(const controls::rect* area, std::function<void()> act);

// Runs the loop; the click that opened the screen is not taken again. On leaving, the
// cursor is hidden and the menu's flag `s.menu` cleared, so that the menu draws itself
// again.
void pollscreen(controls::shared& s, reading how, std::initializer_list<hotaction> actions);

// The status that stopped a rendering, if the right button did, taken as the latest
// poll (controls::mp, controls::b), as if the loop had read it.
void takestop(const std::optional<mousestop>& stop);
