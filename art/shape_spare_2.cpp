// shape_spare_2: a tesseract of 46 lines: two cubes in perspective, one
// inside the other, with the eight edges that join their corners, framed
// by a circle. Catalogued but not drawn by the show.
#include <array>
#include <cmath>

#include "art/art.h"

Bytes make_shape_spare_2()
{
    std::vector<ArtLine> lines;
    // Corner k of a cube of half size h turned a little about two axes,
    // seen from 400 units away.
    auto corner = [](int k, double h, double& x, double& y) {
        double p[3] = {(k & 1) ? h : -h, (k & 2) ? h : -h, (k & 4) ? h : -h};
        double a = 0.5, b = 0.4;
        double x1 = p[0] * std::cos(a) + p[2] * std::sin(a), z1 = -p[0] * std::sin(a) + p[2] * std::cos(a);
        double y1 = p[1] * std::cos(b) - z1 * std::sin(b), z2 = p[1] * std::sin(b) + z1 * std::cos(b);
        double f = 400.0 / (400.0 + z2);
        x = 160.0 + x1 * f;
        y = 100.0 + y1 * f;
    };
    for (double h : {52.0, 24.0}) {
        for (int k = 0; k < 8; ++k) {
            for (int bit : {1, 2, 4}) {
                if (k & bit) continue;
                double x1, y1, x2, y2;
                corner(k, h, x1, y1);
                corner(k | bit, h, x2, y2);
                add_segment(lines, x1, y1, x2, y2);
            }
        }
    }
    for (int k = 0; k < 8; ++k) {
        double x1, y1, x2, y2;
        corner(k, 52.0, x1, y1);
        corner(k, 24.0, x2, y2);
        add_segment(lines, x1, y1, x2, y2);
    }
    add_arc(lines, 160.0, 100.0, 96.0, 96.0, 0.0, 360.0, 14);
    return write_line_shape(lines);
}
