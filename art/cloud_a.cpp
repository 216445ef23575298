// cloud_a: a ring of light, 1,313 glow vertices on a torus (101 steps round
// the ring, 13 round its tube), drawn over the backdrop.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_cloud_a()
{
    constexpr int around = 101;
    constexpr int tube = 13;
    constexpr double ring_radius = 210.0;
    constexpr double tube_radius = 70.0;
    std::vector<ArtPoint> vertices;
    for (int i = 0; i < around; ++i) {
        double theta = 2.0 * std::numbers::pi * i / around;
        for (int j = 0; j < tube; ++j) {
            // Each turn round the tube is offset a little, so the sprites wind
            // round the ring in a spiral instead of standing in rows.
            double phi = 2.0 * std::numbers::pi * (j + i * 0.37) / tube;
            double r = ring_radius + tube_radius * std::cos(phi);
            vertices.push_back({static_cast<int32_t>(std::lround(r * std::cos(theta))),
                                static_cast<int32_t>(std::lround(r * std::sin(theta))),
                                static_cast<int32_t>(std::lround(tube_radius * std::sin(phi)))});
        }
    }
    return write_cloud_object(vertices, 26);
}
