// cloud_a: a trefoil knot of light, 1,313 glow vertices: 101 steps along
// the knot, each a ring of 13 fibres that twist once round the core as
// they go, so the cable's sprites never line up in rows. The cable is wide
// and hollow, its fibres a sprite apart, so its light sums to colour and
// only crossings whiten. Turned on all three angles over the backdrop; no
// vertex lies farther than 238 units from the centre, so none comes nearer
// the viewer than depth 256.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec knot(double t)
{
    constexpr double scale = 70.0;
    return {scale * (std::sin(t) + 2.0 * std::sin(2.0 * t)), scale * (std::cos(t) - 2.0 * std::cos(2.0 * t)),
            -scale * std::sin(3.0 * t)};
}

Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec unit(Vec a)
{
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}

}  // namespace

Bytes make_cloud_a()
{
    constexpr int steps = 101;
    constexpr int fibres = 13;
    constexpr double tube = 28.0;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    std::vector<ArtPoint> vertices;
    for (int i = 0; i < steps; ++i) {
        double t = two_pi * i / steps;
        Vec p = knot(t);
        Vec ahead = knot(t + 1e-3), behind = knot(t - 1e-3);
        Vec tangent = unit({ahead.x - behind.x, ahead.y - behind.y, ahead.z - behind.z});
        // The ring's frame: one axis towards the knot's centre line of
        // symmetry (the z axis), the other across the tube.
        Vec side = unit(cross(tangent, {0.0, 0.0, 1.0}));
        Vec up = cross(side, tangent);
        for (int j = 0; j < fibres; ++j) {
            double phi = two_pi * (j + static_cast<double>(i) / steps) / fibres;
            double c = tube * std::cos(phi), s = tube * std::sin(phi);
            vertices.push_back({static_cast<int32_t>(std::lround(p.x + c * side.x + s * up.x)),
                                static_cast<int32_t>(std::lround(p.y + c * side.y + s * up.y)),
                                static_cast<int32_t>(std::lround(p.z + c * side.z + s * up.z))});
        }
    }
    return write_cloud_object(vertices, 26);
}
