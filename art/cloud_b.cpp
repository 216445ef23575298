// cloud_b: the flat 16 x 16 grid of glow vertices, 100 units apart, with the
// 32 Edge3D records that join the ends of its rows and of its columns.
#include "art/art.h"

Bytes make_cloud_b()
{
    std::vector<ArtPoint> vertices;
    for (int i = 0; i < 256; ++i) {
        vertices.push_back({-700 + 100 * (i / 16), -700 + 100 * (i % 16), 0});
    }
    std::vector<std::pair<uint16_t, uint16_t>> edges;
    for (int r = 0; r < 16; ++r) {
        edges.emplace_back(static_cast<uint16_t>(16 * r), static_cast<uint16_t>(16 * r + 15));
    }
    for (int k = 0; k < 16; ++k) {
        edges.emplace_back(static_cast<uint16_t>(k), static_cast<uint16_t>(240 + k));
    }
    return write_edge_object(vertices, 100, edges);
}
