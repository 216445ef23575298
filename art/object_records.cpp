// Writes Object3D records: the 26-byte header, 32-byte Vertex3D records and
// the Face3D or Edge3D records behind them, little-endian and packed.
#include <cmath>
#include <stdexcept>

#include "art/art.h"
#include "art/byte_writer.h"

namespace {

// Position (0, 0, 0) and angles (0, 0, 0): the tick and the scenes place and
// turn the objects.
Bytes write_header_and_vertices(const std::vector<ArtPoint>& vertices, int16_t sprite_size, uint32_t record_count)
{
    Bytes out;
    // Three 4-byte position floats and three 16-bit angles; the two counts that follow bring the
    // header to 26 bytes.
    for (int i = 0; i < 12 + 6; ++i) {
        out.push_back(0);
    }
    put32(out, static_cast<uint32_t>(vertices.size()));
    put32(out, record_count);
    for (const ArtPoint& v : vertices) {
        // The bounds themselves pass: 800 is accepted, 801 throws.
        if (std::abs(v.x) > 800 || std::abs(v.y) > 800 || std::abs(v.z) > 800) {
            throw std::logic_error("a model coordinate lies outside -800..800");
        }
        // 16 zero bytes, then 12 of model coordinates, put the sprite size at offset 28 of the
        // 32-byte record.
        for (int i = 0; i < 16; ++i) {
            out.push_back(0);  // screen x, y and camera x, y, z: written by the transform
        }
        put32(out, static_cast<uint32_t>(v.x));
        put32(out, static_cast<uint32_t>(v.y));
        put32(out, static_cast<uint32_t>(v.z));
        put16(out, static_cast<uint16_t>(sprite_size));
        put16(out, 0);  // screen size
    }
    return out;
}

}  // namespace

Bytes write_cloud_object(const std::vector<ArtPoint>& vertices, int16_t sprite_size)
{
    // A cloud has no faces or edges, so its record count is 0 and the data ends with the vertices.
    return write_header_and_vertices(vertices, sprite_size, 0);
}

Bytes write_edge_object(const std::vector<ArtPoint>& vertices, int16_t sprite_size,
                        const std::vector<std::pair<uint16_t, uint16_t>>& edges)
{
    Bytes out = write_header_and_vertices(vertices, sprite_size, static_cast<uint32_t>(edges.size()));
    for (auto [first, second] : edges) {
        // Edge ends are plain vertex indices, not multiplied by 8 as in the face records.
        put16(out, first);
        put16(out, second);
    }
    return out;
}

// Cross product of b - a and c - a, scaled to length 255 and truncated towards zero. Corner order
// sets the sign: (0,0,0), (1,0,0), (0,1,0) gives (0, 0, 255), and swapping b and c gives (0, 0,
// -255).
void face_normal(const ArtPoint& a, const ArtPoint& b, const ArtPoint& c, int16_t normal[3])
{
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) {
        // Corners on one line have no normal; they get (0, 0, 0) instead of a division by zero.
        normal[i] = length == 0.0 ? 0 : static_cast<int16_t>(std::trunc(n[i] / length * 255.0));
    }
}

Bytes write_poly_object(const std::vector<ArtPoint>& vertices, const std::vector<ArtTriangle>& faces,
                        int16_t sprite_size)
{
    Bytes out = write_header_and_vertices(vertices, sprite_size, static_cast<uint32_t>(faces.size()));
    for (const ArtTriangle& f : faces) {
        // Checked before face_normal, which indexes the vertices with these values.
        if (f.a >= vertices.size() || f.b >= vertices.size() || f.c >= vertices.size()) {
            throw std::logic_error("a face refers to a vertex that does not exist");
        }
        int16_t n[3];
        face_normal(vertices[f.a], vertices[f.b], vertices[f.c], n);
        put16(out, 0);
        // Corners are stored as index times 8, so vertex 920 becomes 7360; the 16-bit field
        // reaches up to vertex 8191.
        put16(out, f.a * 8u);
        put16(out, f.b * 8u);
        put16(out, f.c * 8u);
        for (int16_t component : n) {
            put16(out, static_cast<uint16_t>(component));
        }
        // Closes a 16-byte record: a zero word, three corners, three normal components and this
        // zero word.
        put16(out, 0);
    }
    return out;
}
