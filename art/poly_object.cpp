// poly_object: a jewelled ring for the polygon scenes. A torus of 61 x 13
// vertices carries twenty octahedral gems round its rim and a seven-sided
// spike on top whose base lies buried inside the tube; 921 vertices and
// 1,754 faces, every face turned outwards.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

constexpr int around = 61;
constexpr int tube = 13;
constexpr double ring_radius = 470.0;
constexpr double tube_radius = 120.0;
constexpr int gem_slots = 21;  // slot 0, the top, holds the spike
constexpr double gem_centre = 600.0;

struct Vec {
    double x, y, z;
};

Vec to_vec(const ArtPoint& p) { return {double(p.x), double(p.y), double(p.z)}; }

ArtPoint rounded(double x, double y, double z)
{
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
            static_cast<int32_t>(std::lround(z))};
}

// Puts the face in the order whose cross product points away from `inside`,
// so the renderer sees it from the front exactly when it faces the viewer.
ArtTriangle outward(const std::vector<ArtPoint>& v, ArtTriangle f, Vec inside)
{
    Vec a = to_vec(v[f.a]), b = to_vec(v[f.b]), c = to_vec(v[f.c]);
    Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    Vec centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    double facing = n.x * (centroid.x - inside.x) + n.y * (centroid.y - inside.y) + n.z * (centroid.z - inside.z);
    if (facing < 0) {
        std::swap(f.b, f.c);
    }
    return f;
}

uint16_t index_of(size_t i) { return static_cast<uint16_t>(i); }

void add_torus(std::vector<ArtPoint>& v, std::vector<ArtTriangle>& faces)
{
    size_t first = v.size();
    for (int i = 0; i < around; ++i) {
        double theta = 2.0 * std::numbers::pi * i / around;
        for (int j = 0; j < tube; ++j) {
            double phi = 2.0 * std::numbers::pi * j / tube;
            double r = ring_radius + tube_radius * std::cos(phi);
            v.push_back(rounded(r * std::cos(theta), r * std::sin(theta), tube_radius * std::sin(phi)));
        }
    }
    auto at = [&](int i, int j) { return index_of(first + (i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i) {
        double theta = 2.0 * std::numbers::pi * (i + 0.5) / around;
        Vec centre{ring_radius * std::cos(theta), ring_radius * std::sin(theta), 0.0};
        for (int j = 0; j < tube; ++j) {
            faces.push_back(outward(v, {at(i, j), at(i + 1, j), at(i + 1, j + 1)}, centre));
            faces.push_back(outward(v, {at(i, j), at(i + 1, j + 1), at(i, j + 1)}, centre));
        }
    }
}

void add_gem(std::vector<ArtPoint>& v, std::vector<ArtTriangle>& faces, double angle)
{
    Vec radial{std::cos(angle), std::sin(angle), 0.0};
    Vec tangent{-radial.y, radial.x, 0.0};
    Vec c{gem_centre * radial.x, gem_centre * radial.y, 0.0};
    constexpr double long_half = 60.0, short_half = 36.0;
    size_t first = v.size();
    const Vec axes[3] = {radial, tangent, {0.0, 0.0, 1.0}};
    const double halves[3] = {long_half, short_half, short_half};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {1, -1}) {
            double s = sign * halves[axis];
            v.push_back(rounded(c.x + s * axes[axis].x, c.y + s * axes[axis].y, c.z + s * axes[axis].z));
        }
    }
    // One face per octant: a tip on each of the three axes.
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            for (int z = 0; z < 2; ++z) {
                faces.push_back(outward(v, {index_of(first + a), index_of(first + 2 + b), index_of(first + 4 + z)}, c));
            }
        }
    }
}

// The spike stands on the top of the ring (negative y is up the screen).
// Its base, three of whose corners lie on one straight line, sits inside
// the tube, so its faces rise out of the ring's surface; the base itself
// is closed by nothing but the one face on that line, which the tube hides.
void add_spike(std::vector<ArtPoint>& v, std::vector<ArtTriangle>& faces)
{
    constexpr int32_t base_y = -470;
    const int32_t base[7][2] = {{-50, -40}, {0, -40}, {50, -40}, {60, 20}, {25, 55}, {-25, 55}, {-60, 20}};
    size_t first = v.size();
    for (const auto& p : base) {
        v.push_back({p[0], base_y, p[1]});
    }
    uint16_t apex = index_of(v.size());
    v.push_back({0, -760, 0});
    for (int k = 0; k < 7; ++k) {
        ArtTriangle f{index_of(first + k), index_of(first + (k + 1) % 7), apex};
        double mid_y = (2.0 * base_y - 760.0) / 3.0;
        faces.push_back(outward(v, f, {0.0, mid_y, 0.0}));
    }
    faces.push_back({index_of(first), index_of(first + 1), index_of(first + 2)});
}

}  // namespace

Bytes make_poly_object()
{
    std::vector<ArtPoint> vertices;
    std::vector<ArtTriangle> faces;
    add_torus(vertices, faces);
    for (int slot = 1; slot < gem_slots; ++slot) {
        add_gem(vertices, faces, -std::numbers::pi / 2 + 2.0 * std::numbers::pi * slot / gem_slots);
    }
    add_spike(vertices, faces);
    return write_poly_object(vertices, faces, 26);
}
