// shape_spare_2: a star of 23 points, 46 lines round the screen centre.
// Catalogued but not drawn by the show.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_shape_spare_2()
{
    std::vector<ArtLine> lines;
    auto at = [](double r, double a, int32_t& x, int32_t& y) {
        x = static_cast<int32_t>(std::lround(160.0 + r * std::cos(a)));
        y = static_cast<int32_t>(std::lround(100.0 + r * std::sin(a)));
    };
    for (int k = 0; k < 23; ++k) {
        double tip = 2.0 * std::numbers::pi * k / 23 - std::numbers::pi / 2;
        double valley = tip + std::numbers::pi / 23;
        ArtLine up{}, down{};
        at(40.0, tip - std::numbers::pi / 23, up.x1, up.y1);
        at(90.0, tip, up.x2, up.y2);
        at(90.0, tip, down.x1, down.y1);
        at(40.0, valley, down.x2, down.y2);
        lines.push_back(up);
        lines.push_back(down);
    }
    return write_line_shape(lines);
}
