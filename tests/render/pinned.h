// Five starts (z = x + iy, constant cr + i ci) whose counts depend on how each
// assignment is rounded. Under the rule they give `count`; evaluating in double with
// the same float stores gives `in_double`, plain float or -ffast-math other counts too.
#pragma once

#include <cstdint>

namespace pinned {

struct start {
  float x, y, cr, ci;
  int16_t count, in_double;
};

inline constexpr start kStarts[] = {
    {-0x1.5b3p-1f, -0x1.657p-1f, -0x1.14f334p-3f, 0x1.8083e8p-61f, 28, 101},
    {0x1.77fp-1f, 0x1.1cfp-1f, 0x1.398ad6p-2f, 0x1p-59f, 57, 48},
    {-0x1.8b5p-1f, 0x1.041p-1f, 0x1.65717ap-2f, -0x1p-63f, 27, 26},
    {0x1.2d9p-1f, -0x1.a37p-1f, 0x1.1605d2p-2f, 0x1.fa653ap-55f, 56, 57},
    {0x1.095p-1f, 0x1.b0fp-1f, -0x1.205e98p-6f, -0x1.a298fp-57f, 23, 22},
};

}  // namespace pinned
