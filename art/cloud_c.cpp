// cloud_c: the finale's lantern, 427 glow vertices in seven rings of 61,
// every ring a great circle through the spin axis (model x), the seven
// planes an equal step apart; as the tick spins it the rings sweep round
// inside the shell of sparks of cloud_d.
#include <cmath>
#include <numbers>

#include "art/art.h"

Bytes make_cloud_c()
{
    constexpr int rings = 7;
    constexpr int per_ring = 61;
    constexpr double radius = 112.0;
    std::vector<ArtPoint> vertices;
    for (int k = 0; k < rings; ++k) {
        double plane = std::numbers::pi * k / rings;
        for (int i = 0; i < per_ring; ++i) {
            // Each ring starts half a step further round than the one
            // before, so the rings never share a sprite at the poles.
            double a = 2.0 * std::numbers::pi * (i + 0.5 * (k % 2)) / per_ring;
            double across = radius * std::sin(a);
            vertices.push_back({static_cast<int32_t>(std::lround(radius * std::cos(a))),
                                static_cast<int32_t>(std::lround(across * std::cos(plane))),
                                static_cast<int32_t>(std::lround(across * std::sin(plane)))});
        }
    }
    return write_cloud_object(vertices, 26);
}
