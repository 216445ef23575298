// shape_b: a mandala of 194 lines round the screen centre: a ring of 64
// sides, a 32-pointed star inside it, 22 rays between them and a circle of
// 44 dots (lines of zero length) outside.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

ArtLine polar_line(double r1, double a1, double r2, double a2)
{
    return {static_cast<int32_t>(std::lround(160.0 + r1 * std::cos(a1))),
            static_cast<int32_t>(std::lround(100.0 + r1 * std::sin(a1))),
            static_cast<int32_t>(std::lround(160.0 + r2 * std::cos(a2))),
            static_cast<int32_t>(std::lround(100.0 + r2 * std::sin(a2)))};
}

}  // namespace

Bytes make_shape_b()
{
    constexpr double pi = std::numbers::pi;
    std::vector<ArtLine> lines;
    for (int k = 0; k < 64; ++k) {
        lines.push_back(polar_line(84.0, 2 * pi * k / 64, 84.0, 2 * pi * (k + 1) / 64));
    }
    for (int k = 0; k < 32; ++k) {
        double tip = 2 * pi * k / 32, valley = 2 * pi * (k + 0.5) / 32;
        lines.push_back(polar_line(30.0, tip - pi / 32, 74.0, tip));
        lines.push_back(polar_line(74.0, tip, 30.0, valley));
    }
    for (int k = 0; k < 22; ++k) {
        double a = 2 * pi * k / 22 + pi / 22;
        lines.push_back(polar_line(8.0, a, 24.0, a));
    }
    for (int k = 0; k < 44; ++k) {
        double a = 2 * pi * k / 44;
        lines.push_back(polar_line(94.0, a, 94.0, a));
    }
    return write_line_shape(lines);
}
