// poly_object: a ringed planet, 921 vertices and 1,754 faces, all closed
// solids with every face turned outwards: the planet (a sphere of 32
// meridians and 11 parallels), two flat rings of rectangular section with
// the Cassini gap between them, and a belt of 21 tumbling rocks (14
// octahedra and 7 double pyramids) just outside them. The ring plane is
// tilted a little towards the viewer, so the rocking of the tick shows it
// open, closing to a line and opening on its other face.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tilt = 20.0 * pi / 180.0;  // ring plane above the line of sight

struct Vec {
    double x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Model frame of the planet: its ring plane is x-z (y is the pole, y up
// the screen is negative), turned by `tilt` about x.
Vec tilted(Vec p)
{
    return {p.x, p.y * std::cos(tilt) - p.z * std::sin(tilt), p.y * std::sin(tilt) + p.z * std::cos(tilt)};
}

struct Mesh {
    std::vector<ArtPoint> vertices;
    std::vector<ArtTriangle> faces;

    uint16_t add(Vec p)
    {
        Vec t = tilted(p);
        vertices.push_back({static_cast<int32_t>(std::lround(t.x)), static_cast<int32_t>(std::lround(t.y)),
                            static_cast<int32_t>(std::lround(t.z))});
        return static_cast<uint16_t>(vertices.size() - 1);
    }

    Vec at(uint16_t i) const { return {double(vertices[i].x), double(vertices[i].y), double(vertices[i].z)}; }

    // A face ordered so that its normal points away from `inside` (a point
    // inside the solid, untilted): seen from outside it runs anticlockwise.
    void face(uint16_t a, uint16_t b, uint16_t c, Vec inside)
    {
        Vec n = cross(sub(at(b), at(a)), sub(at(c), at(a)));
        Vec centre = {(at(a).x + at(b).x + at(c).x) / 3.0, (at(a).y + at(b).y + at(c).y) / 3.0,
                      (at(a).z + at(b).z + at(c).z) / 3.0};
        if (dot(n, sub(centre, tilted(inside))) < 0.0) std::swap(b, c);
        faces.push_back({a, b, c});
    }
};

void add_planet(Mesh& m)
{
    constexpr int meridians = 32, bands = 12;
    constexpr double radius = 300.0;
    uint16_t north = m.add({0.0, -radius, 0.0});
    uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int b = 1; b < bands; ++b) {
        double lat = pi * b / bands;
        for (int k = 0; k < meridians; ++k) {
            // Alternate parallels are turned half a step, so the quads
            // split into even triangles.
            double lon = 2.0 * pi * (k + 0.5 * (b % 2)) / meridians;
            m.add({radius * std::sin(lat) * std::cos(lon), -radius * std::cos(lat),
                   radius * std::sin(lat) * std::sin(lon)});
        }
    }
    uint16_t south = m.add({0.0, radius, 0.0});
    auto ring = [&](int b, int k) { return static_cast<uint16_t>(first + (b - 1) * meridians + (k % meridians)); };
    const Vec centre{0.0, 0.0, 0.0};
    for (int k = 0; k < meridians; ++k) {
        m.face(north, ring(1, k), ring(1, k + 1), centre);
        m.face(south, ring(bands - 1, k), ring(bands - 1, k + 1), centre);
    }
    for (int b = 1; b < bands - 1; ++b) {
        for (int k = 0; k < meridians; ++k) {
            // On an odd parallel the vertex k sits between k and k + 1 of
            // the even one below it, and the other way round.
            if (b % 2 == 1) {
                m.face(ring(b, k), ring(b + 1, k + 1), ring(b + 1, k), centre);
                m.face(ring(b, k), ring(b, k + 1), ring(b + 1, k + 1), centre);
            } else {
                m.face(ring(b, k), ring(b + 1, k), ring(b, k + 1), centre);
                m.face(ring(b, k + 1), ring(b + 1, k), ring(b + 1, k + 1), centre);
            }
        }
    }
}

// A flat ring of rectangular section: each of `segments` steps has four
// corners (top and bottom of the inner and outer edge) and eight faces.
void add_ring(Mesh& m, int segments, double inner, double outer, double half_thickness)
{
    uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s < segments; ++s) {
        double a = 2.0 * pi * s / segments;
        double c = std::cos(a), n = std::sin(a);
        for (double r : {inner, outer}) {
            for (double y : {-half_thickness, half_thickness}) m.add({r * c, y, r * n});
        }
    }
    auto corner = [&](int s, int k) { return static_cast<uint16_t>(first + 4 * (s % segments) + k); };
    for (int s = 0; s < segments; ++s) {
        double a = 2.0 * pi * (s + 0.5) / segments;
        double mid = (inner + outer) / 2.0;
        Vec inside{mid * std::cos(a), 0.0, mid * std::sin(a)};
        // Corners: 0 inner top, 1 inner bottom, 2 outer top, 3 outer bottom.
        const int sides[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};
        for (const auto& side : sides) {
            m.face(corner(s, side[0]), corner(s + 1, side[0]), corner(s + 1, side[1]), inside);
            m.face(corner(s, side[0]), corner(s + 1, side[1]), corner(s, side[1]), inside);
        }
    }
}

// A rock: an octahedron (six tips) or a double pyramid on a triangle (five),
// squashed and turned by its own numbers so no two look alike.
void add_rock(Mesh& m, Vec centre, double size, int rock, bool octahedron)
{
    double turn = 1.7 * rock, lean = 0.9 * rock + 0.4;
    auto place = [&](Vec p) {
        Vec q{p.x * std::cos(turn) - p.z * std::sin(turn), p.y, p.x * std::sin(turn) + p.z * std::cos(turn)};
        Vec r{q.x, q.y * std::cos(lean) - q.z * std::sin(lean), q.y * std::sin(lean) + q.z * std::cos(lean)};
        return m.add({centre.x + r.x, centre.y + r.y, centre.z + r.z});
    };
    double stretch = 1.0 + 0.35 * ((rock * 7) % 5) / 4.0;
    if (octahedron) {
        uint16_t v[6] = {place({size * stretch, 0, 0}), place({-size * 0.8, 0, 0}), place({0, size * 0.75, 0}),
                         place({0, -size * 0.9, 0}),    place({0, 0, size}),        place({0, 0, -size * 0.85})};
        for (int a = 0; a < 2; ++a)
            for (int b = 2; b < 4; ++b)
                for (int c = 4; c < 6; ++c) m.face(v[a], v[b], v[c], centre);
        return;
    }
    uint16_t top = place({0, -size * stretch, 0}), bottom = place({0, size * 0.8, 0});
    uint16_t equator[3];
    for (int k = 0; k < 3; ++k) {
        double a = 2.0 * pi * k / 3.0;
        equator[k] = place({size * std::cos(a), 0, size * std::sin(a)});
    }
    for (int k = 0; k < 3; ++k) {
        m.face(top, equator[k], equator[(k + 1) % 3], centre);
        m.face(bottom, equator[k], equator[(k + 1) % 3], centre);
    }
}

}  // namespace

Bytes make_poly_object()
{
    Mesh m;
    add_planet(m);
    add_ring(m, 64, 380.0, 520.0, 8.0);
    add_ring(m, 48, 548.0, 660.0, 6.0);
    for (int k = 0; k < 21; ++k) {
        double a = 2.0 * pi * (k + 0.31 * std::sin(2.3 * k)) / 21.0;
        double r = 712.0 + 26.0 * std::sin(1.9 * k);
        Vec centre{r * std::cos(a), 14.0 * std::sin(3.1 * k), r * std::sin(a)};
        add_rock(m, centre, 20.0 + 6.0 * std::sin(1.3 * k), k, k % 3 != 2);
    }
    return write_poly_object(m.vertices, m.faces, 26);
}
