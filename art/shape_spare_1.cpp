// shape_spare_1: a spiral of 43 straight segments winding out from the
// screen centre. Catalogued but not drawn by the show.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_shape_spare_1()
{
    std::vector<ArtLine> lines;
    auto point = [](int k, int32_t& x, int32_t& y) {
        double a = k * std::numbers::pi / 7.0;
        double r = 6.0 + 2.1 * k;
        x = static_cast<int32_t>(std::lround(160.0 + r * std::cos(a)));
        y = static_cast<int32_t>(std::lround(100.0 + r * std::sin(a)));
    };
    for (int k = 0; k < 43; ++k) {
        ArtLine l{};
        point(k, l.x1, l.y1);
        point(k + 1, l.x2, l.y2);
        lines.push_back(l);
    }
    return write_line_shape(lines);
}
