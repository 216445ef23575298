// shape_b: a compass rose of 194 lines round the screen centre, built in
// rings so that it reads at every scale as it grows from a point to more
// than four times its size: a twelve-pointed star at the heart, a ring,
// a crown of 24 petals, a second ring, 32 rays of two lengths and an outer
// ring of 34 ticks.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_shape_b()
{
    constexpr double cx = 160.0, cy = 100.0;
    std::vector<ArtLine> lines;
    add_star(lines, cx, cy, 15.0, 6.0, 12, -90.0);
    add_arc(lines, cx, cy, 24.0, 24.0, 0.0, 360.0, 24);
    for (int k = 0; k < 24; ++k) {
        // A petal: two lines from the ring out to a point between them.
        double base = 15.0 * k;
        auto at = [&](double r, double angle, double& x, double& y) {
            x = cx + r * std::cos(angle * std::numbers::pi / 180.0);
            y = cy + r * std::sin(angle * std::numbers::pi / 180.0);
        };
        double lx, ly, tx, ty, rx, ry;
        at(24.0, base - 6.0, lx, ly);
        at(52.0, base, tx, ty);
        at(24.0, base + 6.0, rx, ry);
        add_segment(lines, lx, ly, tx, ty);
        add_segment(lines, tx, ty, rx, ry);
    }
    add_arc(lines, cx, cy, 58.0, 58.0, 0.0, 360.0, 32);
    for (int k = 0; k < 32; ++k) {
        add_ray(lines, cx, cy, 62.0, k % 2 == 0 ? 90.0 : 76.0, 360.0 * k / 32 + 5.625);
    }
    for (int k = 0; k < 34; ++k) {
        add_ray(lines, cx, cy, 95.0, 99.0, 360.0 * k / 34);
    }
    return write_line_shape(lines);
}
