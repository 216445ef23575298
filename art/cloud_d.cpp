// cloud_d: the finale's double helix, 973 glow vertices: two strands of
// 379 winding three and a half times round the spin axis (model x) and 43
// rungs of 5 dots across it. Spun about that axis the strands seem to run
// along it.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_cloud_d()
{
    constexpr int strand_points = 379;
    constexpr int rungs = 43;
    constexpr int rung_points = 5;
    constexpr double half_length = 150.0;
    constexpr double radius = 60.0;
    constexpr double turns = 3.5;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    std::vector<ArtPoint> vertices;
    auto strand = [&](double f, double phase, double r) {
        double a = two_pi * turns * f + phase;
        vertices.push_back({static_cast<int32_t>(std::lround(-half_length + 2.0 * half_length * f)),
                            static_cast<int32_t>(std::lround(r * std::cos(a))),
                            static_cast<int32_t>(std::lround(r * std::sin(a)))});
    };
    for (double phase : {0.0, std::numbers::pi}) {
        for (int i = 0; i < strand_points; ++i) strand(i / double(strand_points - 1), phase, radius);
    }
    // A rung joins the strands through the axis; its dots stop short of
    // the strands so they stay dots.
    for (int k = 0; k < rungs; ++k) {
        double f = (k + 0.5) / rungs;
        for (int j = 0; j < rung_points; ++j) {
            double r = radius * (-0.72 + 1.44 * j / (rung_points - 1));
            strand(f, 0.0, r);
        }
    }
    return write_cloud_object(vertices, 26);
}
