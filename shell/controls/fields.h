// The numeric fields of the Mandelbrot and Julia screens and of the viewer: each field's box (cleared
// before a redraw), the place of its minus sign (x < 0: an unsigned field), the place of
// its digits, and its digit count. The screens, their zoom selections and the screen
// pictures draw from these.
#pragma once

#include "shell/controls/controls.h"

namespace controls {

inline constexpr point kNoMinus = {-1, 0};

// The Mandelbrot screen.
inline constexpr field mandleft{{35, 418, 79, 434}, {36, 427}, {43, 427}, 3};     // x1
inline constexpr field mandtop{{108, 418, 153, 434}, {109, 427}, {116, 427}, 3};  // x2
inline constexpr field mandhspan{{181, 418, 225, 434}, kNoMinus, {189, 427}, 3};  // x3
inline constexpr field mandvspan{{253, 418, 297, 434}, kNoMinus, {261, 427}, 3};  // x4
inline constexpr field mandstep{{320, 418, 334, 433}, kNoMinus, {320, 427}, 2};   // rr
inline constexpr field mandfile{{519, 294, 563, 310}, kNoMinus, {526, 303}, 3};   // x8

// The Julia screen.
inline constexpr field julialeft{{35, 418, 79, 434}, {34, 427}, {43, 427}, 3};     // x1
inline constexpr field juliatop{{108, 418, 153, 434}, {109, 427}, {116, 427}, 3};  // x2
inline constexpr field juliaside{{181, 418, 225, 434}, kNoMinus, {189, 427}, 3};   // x3
inline constexpr field juliastep{{279, 418, 296, 433}, kNoMinus, {282, 427}, 2};   // rr
inline constexpr field juliafile{{415, 419, 457, 433}, kNoMinus, {424, 427}, 3};   // x8

// The viewer.
inline constexpr field viewermandnumber{{65, 421, 110, 437}, kNoMinus, {72, 430}, 3};     // x9
inline constexpr field viewerjulianumber{{194, 422, 238, 438}, kNoMinus, {201, 430}, 3};  // x10

}  // namespace controls
