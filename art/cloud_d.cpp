// cloud_d: the finale's shell of sparks, 973 glow vertices spread evenly
// over a sphere of radius 150 along a golden-angle spiral, round the
// lantern of cloud_c. Spread over a surface, its sprites overlap little,
// so the lifted glow shows the whole fire band rather than white.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_cloud_d()
{
    constexpr int count = 973;
    constexpr double radius = 150.0;
    const double golden_angle = std::numbers::pi * (3.0 - std::sqrt(5.0));
    std::vector<ArtPoint> vertices;
    for (int i = 0; i < count; ++i) {
        // The spiral runs from pole to pole along the spin axis (model x).
        double x = 1.0 - 2.0 * (i + 0.5) / count;
        double ring = std::sqrt(1.0 - x * x);
        double theta = golden_angle * i;
        vertices.push_back({static_cast<int32_t>(std::lround(radius * x)),
                            static_cast<int32_t>(std::lround(radius * ring * std::cos(theta))),
                            static_cast<int32_t>(std::lround(radius * ring * std::sin(theta)))});
    }
    return write_cloud_object(vertices, 26);
}
