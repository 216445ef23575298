// The flat-shaded polygon object: transforms its vertices, shades every face
// by how squarely it faces the viewer, drops near and turned-away faces and
// hands the rest to fill_polygon. Reads the object record, `view_width`,
// `view_height`; writes `object_matrix`, the vertex output fields,
// `face_colour`, and through the rasterizer `small_frame` and `zbuffer`.
#include <cstddef>
#include <cstdint>

#include "render3d/render3d.h"
#include "runtime/runtime.h"

uint8_t face_colour = 0;

namespace {

// Depth 256.0 in 16.16: a face whose first corner is this near or nearer
// is left out, so no face is ever drawn through the viewer.
constexpr int32_t near_limit = 16777216;

// The light comes from the viewer: only the rotated normal's depth
// component counts, and a normal of length 255 pointing straight back at
// the viewer gives the brightest colour, 31.
uint8_t shade_of(const uint8_t* face, const Matrix4& matrix)
{
    const double nx = object_field<int16_t>(face, offsetof(Face3D, normal_x));
    const double ny = object_field<int16_t>(face, offsetof(Face3D, normal_y));
    const double nz = object_field<int16_t>(face, offsetof(Face3D, normal_z));
    const int32_t n = round_to_int16(nx * matrix.m[2] + ny * matrix.m[6] + nz * matrix.m[10]);
    const int32_t level = (-n) >> 3;
    if (level < 0) return 0;
    if (level > 31) return 31;
    return static_cast<uint8_t>(level);
}

// A depth that does not fit 16.16 comes out as -2^31, which the near test
// of the first corner rejects.
PolygonVertex corner_of(const uint8_t* vertex)
{
    return {object_field<int16_t>(vertex, offsetof(Vertex3D, screen_x)),
            object_field<int16_t>(vertex, offsetof(Vertex3D, screen_y)),
            round_to_int32(object_field<float>(vertex, offsetof(Vertex3D, camera_z)) * 65536.0)};
}

// A face's three corner references as byte offsets into the vertex array
// (a reference is the vertex index times 8, the offset divided by 4); false
// when one of them points past the array.
bool corner_offsets(const uint8_t* face, uint64_t vertex_bytes, uint64_t& a, uint64_t& b, uint64_t& c)
{
    a = uint64_t{object_field<uint16_t>(face, offsetof(Face3D, vertex_a))} * 4;
    b = uint64_t{object_field<uint16_t>(face, offsetof(Face3D, vertex_b))} * 4;
    c = uint64_t{object_field<uint16_t>(face, offsetof(Face3D, vertex_c))} * 4;
    return a + sizeof(Vertex3D) <= vertex_bytes && b + sizeof(Vertex3D) <= vertex_bytes &&
           c + sizeof(Vertex3D) <= vertex_bytes;
}

// The fast path's corners: every vertex converted once, not once for every
// face that uses it. A reference (16 bits, the index times 8) reaches
// vertex 8191 at most; one that is not a multiple of 8 points into the
// middle of a record and is converted on the spot, as the plain loop does.
constexpr int32_t reachable_vertices = 8192;
PolygonVertex vertex_corners[reachable_vertices];

const PolygonVertex& corner_by_reference(const uint8_t* vertices, uint64_t offset, PolygonVertex& odd)
{
    if (offset % sizeof(Vertex3D) == 0) return vertex_corners[offset / sizeof(Vertex3D)];
    odd = corner_of(vertices + offset);
    return odd;
}

// The plain face loop with the corners taken from vertex_corners and the
// shade worked out only for the faces that are filled; face_colour is left
// with the last face's shade, as the plain loop leaves it.
void draw_faces_fast(uint8_t* vertices, int32_t vertex_count, const uint8_t* faces, int32_t face_count)
{
    const int32_t converted = vertex_count < reachable_vertices ? vertex_count : reachable_vertices;
    for (int32_t i = 0; i < converted; ++i)
        vertex_corners[i] = corner_of(vertices + sizeof(Vertex3D) * static_cast<size_t>(i));
    const uint64_t vertex_bytes = uint64_t{sizeof(Vertex3D)} * static_cast<uint32_t>(vertex_count);
    const uint8_t* face = faces;
    for (int32_t f = 0; f < face_count; ++f, face += sizeof(Face3D)) {
        uint64_t offset_a, offset_b, offset_c;
        if (!corner_offsets(face, vertex_bytes, offset_a, offset_b, offset_c)) continue;
        PolygonVertex odd_a, odd_b, odd_c;
        const PolygonVertex& a = corner_by_reference(vertices, offset_a, odd_a);
        if (a.depth <= near_limit) continue;
        const PolygonVertex& b = corner_by_reference(vertices, offset_b, odd_b);
        const PolygonVertex& c = corner_by_reference(vertices, offset_c, odd_c);
        const int64_t cross = int64_t{c.y - a.y} * (b.x - a.x) - int64_t{b.y - a.y} * (c.x - a.x);
        if (cross >= 0) continue;
        face_colour = shade_of(face, object_matrix);
        fill_polygon(a, c, b);
    }
    face_colour = shade_of(faces + sizeof(Face3D) * static_cast<size_t>(face_count - 1), object_matrix);
}

}  // namespace

void draw_poly_object(uint8_t* object)
{
    build_object_matrix(object, object_matrix);
    const int32_t vertex_count = object_field<int32_t>(object, offsetof(Object3D, vertex_count));
    if (vertex_count <= 0) return;
    transform_vertices(object, vertex_count, object_matrix);
    const int32_t face_count = object_field<int32_t>(object, offsetof(Object3D, face_count));
    if (face_count <= 0) return;

    // A reference is the vertex index times 8, that is the record's byte
    // offset in the vertex array divided by 4. A face whose reference points
    // past the array would take other records' bytes for a corner: left out.
    uint8_t* const vertices = vertex_record(object, 0);
    if (fast_paths_on) {
        draw_faces_fast(vertices, vertex_count, vertex_record(object, vertex_count), face_count);
        return;
    }
    const uint64_t vertex_bytes = uint64_t{sizeof(Vertex3D)} * static_cast<uint32_t>(vertex_count);
    const uint8_t* face = vertex_record(object, vertex_count);
    for (int32_t f = 0; f < face_count; ++f, face += sizeof(Face3D)) {
        face_colour = shade_of(face, object_matrix);
        uint64_t offset_a, offset_b, offset_c;
        if (!corner_offsets(face, vertex_bytes, offset_a, offset_b, offset_c)) continue;

        const PolygonVertex a = corner_of(vertices + offset_a);
        if (a.depth <= near_limit) continue;
        const PolygonVertex b = corner_of(vertices + offset_b);
        const PolygonVertex c = corner_of(vertices + offset_c);

        // Exact in 64 bits for any screen positions, so a large face never
        // flips its sign; below zero means A, B, C run anticlockwise (y down).
        const int64_t cross = int64_t{c.y - a.y} * (b.x - a.x) - int64_t{b.y - a.y} * (c.x - a.x);
        if (cross >= 0) continue;
        fill_polygon(a, c, b);
    }
}
