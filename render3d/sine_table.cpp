// The sine table every rotation and pulse reads: 4096 float32 entries, one
// per 1/4096 of a turn, computed once in double precision.
#include <cmath>
#include <numbers>

#include "render3d/render3d.h"

float sine_table[4096];

void build_sine_table()
{
    for (int i = 0; i < 4096; ++i) sine_table[i] = static_cast<float>(std::sin(i * std::numbers::pi / 2048.0));
}
