// shape_a: a tunnel of seventeen squares, each a little smaller and turned a
// little further than the one before, 68 lines round the screen centre.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_shape_a()
{
    std::vector<ArtLine> lines;
    for (int k = 0; k < 17; ++k) {
        double half = 108.0 * std::pow(0.88, k);
        double turn = k * std::numbers::pi / 34.0;
        int32_t px[4], py[4];
        for (int c = 0; c < 4; ++c) {
            double a = turn + std::numbers::pi / 4 + c * std::numbers::pi / 2;
            px[c] = static_cast<int32_t>(std::lround(160.0 + half * std::sqrt(2.0) * std::cos(a)));
            py[c] = static_cast<int32_t>(std::lround(100.0 + half * std::sqrt(2.0) * std::sin(a)));
        }
        for (int c = 0; c < 4; ++c) {
            lines.push_back({px[c], py[c], px[(c + 1) % 4], py[(c + 1) % 4]});
        }
    }
    return write_line_shape(lines);
}
