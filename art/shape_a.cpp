// shape_a: a sunset emblem of 68 lines: a striped sun rising from the
// horizon with a fan of rays and a halo, a perspective grid running to the
// viewer below it and three sparkles in the sky. Bold enough to read while
// it snaps to 1.5 times its size and shrinks to a quarter.
#include <cmath>

#include "art/art.h"

Bytes make_shape_a()
{
    constexpr double cx = 160.0, horizon = 110.0, sun = 58.0;
    std::vector<ArtLine> lines;
    add_arc(lines, cx, horizon, sun, sun, 180.0, 360.0, 16);
    // The stripes cut the lower part of the sun, closer together near the
    // horizon.
    for (double h : {6.0, 13.0, 21.0, 30.0}) {
        double half = std::sqrt(sun * sun - h * h);
        add_segment(lines, cx - half, horizon - h, cx + half, horizon - h);
    }
    add_segment(lines, 48.0, horizon, 272.0, horizon);
    for (int k = 0; k < 11; ++k) {
        add_ray(lines, cx, horizon, 66.0, k % 2 == 0 ? 80.0 : 74.0, 195.0 + 15.0 * k);
    }
    add_arc(lines, cx, horizon, 88.0, 88.0, 200.0, 340.0, 10);
    // The grid: rows spreading out towards the viewer, and lines running
    // to the vanishing point at the foot of the sun.
    constexpr double grid_bottom = 188.0, first_row = 118.0, spread = 38.0;
    for (double y : {first_row, 127.0, 140.0, 159.0, grid_bottom}) {
        double half = 4.0 * spread * (y - horizon) / (grid_bottom - horizon);
        add_segment(lines, cx - half, y, cx + half, y);
    }
    for (int k = -4; k <= 4; ++k) {
        double top = (first_row - horizon) / (grid_bottom - horizon);
        add_segment(lines, cx + k * spread * top, first_row, cx + k * spread, grid_bottom);
    }
    add_sparkle(lines, 62.0, 50.0, 7.0);
    add_sparkle(lines, 256.0, 42.0, 6.0);
    add_sparkle(lines, 98.0, 22.0, 4.0);
    return write_line_shape(lines);
}
