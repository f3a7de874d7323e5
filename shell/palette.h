// The start-up palette: the 6-bit red, green and blue of each of the 16 palette entries.
// Every screen picture is drawn for it; it never changes while the program runs.
#pragma once

#include <cstdint>

inline constexpr uint8_t startpalette[16][3] = {
    {0, 0, 0},     // 0 black: cleared screen, erased boxes
    {55, 55, 55},  // 1
    {0, 0, 63},    // 2
    {48, 48, 48},  // 3
    {26, 26, 26},  // 4
    {40, 63, 0},   // 5
    {34, 48, 46},  // 6
    {30, 30, 30},  // 7
    {51, 51, 51},  // 8
    {52, 48, 48},  // 9
    {45, 45, 45},  // 10
    {63, 0, 0},    // 11
    {20, 44, 0},   // 12
    {63, 52, 0},   // 13 every text on the graphics screen; highlighted menu frame
    {40, 10, 10},  // 14 menu frames at rest
    {63, 63, 63},  // 15 zoom-window outline
};
