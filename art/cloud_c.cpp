// cloud_c: the inner cloud of the finale, a lantern of seven rings of 61
// glow vertices each (427), their radii following a sphere.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_cloud_c()
{
    constexpr int rings = 7;
    constexpr int per_ring = 61;
    constexpr double radius = 95.0;
    std::vector<ArtPoint> vertices;
    for (int k = 0; k < rings; ++k) {
        double latitude = std::numbers::pi * (k + 1) / (rings + 1) - std::numbers::pi / 2;
        double ring = radius * std::cos(latitude);
        double height = radius * std::sin(latitude);
        for (int i = 0; i < per_ring; ++i) {
            double theta = 2.0 * std::numbers::pi * (i + 0.5 * k) / per_ring;
            vertices.push_back({static_cast<int32_t>(std::lround(ring * std::cos(theta))),
                                static_cast<int32_t>(std::lround(height)),
                                static_cast<int32_t>(std::lround(ring * std::sin(theta)))});
        }
    }
    return write_cloud_object(vertices, 26);
}
