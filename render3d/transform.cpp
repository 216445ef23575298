// Object matrices and the perspective projection of vertices. Reads an
// object's angles and position, `sine_table`, `view_width`, `view_height`;
// writes `object_matrix` (through the renderers) and the output fields of
// vertex records.
#include <cstddef>

#include "assets/assets.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"

Matrix4 object_matrix;

void build_object_matrix(const uint8_t* object, Matrix4& matrix)
{
    const int16_t first = object_field<int16_t>(object, offsetof(Object3D, first_angle));
    const int16_t second = object_field<int16_t>(object, offsetof(Object3D, second_angle));
    const int16_t third = object_field<int16_t>(object, offsetof(Object3D, third_angle));
    const double s1 = sine_of(first), c1 = cosine_of(first);
    const double s2 = sine_of(second), c2 = cosine_of(second);
    const double s3 = sine_of(third), c3 = cosine_of(third);

    float* m = matrix.m;
    m[0] = static_cast<float>(c2 * c3);
    m[1] = static_cast<float>(-c2 * s3);
    m[2] = static_cast<float>(s2);
    m[3] = 0.0f;
    m[4] = static_cast<float>(s1 * s2 * c3 + c1 * s3);
    m[5] = static_cast<float>(c1 * c3 - s1 * s2 * s3);
    m[6] = static_cast<float>(-s1 * c2);
    m[7] = 0.0f;
    m[8] = static_cast<float>(s1 * s3 - c1 * s2 * c3);
    m[9] = static_cast<float>(c1 * s2 * s3 + s1 * c3);
    m[10] = static_cast<float>(c1 * c2);
    m[11] = 0.0f;
    // The position is taken over bit for bit, whatever it holds.
    std::memcpy(&m[12], object + offsetof(Object3D, position_x), 3 * sizeof(float));
    m[15] = 1.0f;
}

namespace {

// The centre addition wraps in 16 bits, as the screen fields do.
int16_t add_centre(int16_t value, int32_t centre)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(centre)));
}

// A vertex record's output fields.
void store_projection(uint8_t* vertex, int16_t screen_x, int16_t screen_y, float camera_x, float camera_y,
                      float camera_z, int16_t screen_size)
{
    set_object_field<int16_t>(vertex, offsetof(Vertex3D, screen_x), screen_x);
    set_object_field<int16_t>(vertex, offsetof(Vertex3D, screen_y), screen_y);
    set_object_field<float>(vertex, offsetof(Vertex3D, camera_x), camera_x);
    set_object_field<float>(vertex, offsetof(Vertex3D, camera_y), camera_y);
    set_object_field<float>(vertex, offsetof(Vertex3D, camera_z), camera_z);
    set_object_field<int16_t>(vertex, offsetof(Vertex3D, screen_size), screen_size);
}

}  // namespace

void transform_vertex(uint8_t* vertex, const Matrix4& matrix)
{
    const float* m = matrix.m;
    const double x = object_field<int32_t>(vertex, offsetof(Vertex3D, model_x));
    const double y = object_field<int32_t>(vertex, offsetof(Vertex3D, model_y));
    const double z = object_field<int32_t>(vertex, offsetof(Vertex3D, model_z));
    const double size = object_field<int16_t>(vertex, offsetof(Vertex3D, sprite_size));

    const float camera_x = static_cast<float>(x * m[0] + y * m[4] + z * m[8] + m[12]);
    const float camera_y = static_cast<float>(x * m[1] + y * m[5] + z * m[9] + m[13]);
    const float camera_z = static_cast<float>(x * m[2] + y * m[6] + z * m[10] + m[14]);
    // One reciprocal serves all three projections; a depth of 0 makes it
    // infinite and every projected value then comes out as -32768.
    const double q = static_cast<float>(1.0 / static_cast<double>(camera_z));

    const int16_t screen_x = add_centre(round_to_int16(camera_x * 256.0 * q), view_width / 2);
    const int16_t screen_y = add_centre(round_to_int16(camera_y * 256.0 * q), view_height / 2);
    const int16_t screen_size = round_to_int16(size * 256.0 * q);

    store_projection(vertex, screen_x, screen_y, camera_x, camera_y, camera_z, screen_size);
}

namespace {

// transform_vertex over every record with the matrix and the viewport's
// centre held in locals: the stores into the byte records could alias the
// matrix, so the plain loop reloads all of it for every vertex. The same
// operations in the same order, and the rounding's one conversion.
void transform_vertices_fast(uint8_t* object, int32_t count, const Matrix4& matrix)
{
    const double m0 = matrix.m[0], m1 = matrix.m[1], m2 = matrix.m[2];
    const double m4 = matrix.m[4], m5 = matrix.m[5], m6 = matrix.m[6];
    const double m8 = matrix.m[8], m9 = matrix.m[9], m10 = matrix.m[10];
    const double m12 = matrix.m[12], m13 = matrix.m[13], m14 = matrix.m[14];
    const int32_t centre_x = view_width / 2, centre_y = view_height / 2;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* vertex = vertex_record(object, i);
        const double x = object_field<int32_t>(vertex, offsetof(Vertex3D, model_x));
        const double y = object_field<int32_t>(vertex, offsetof(Vertex3D, model_y));
        const double z = object_field<int32_t>(vertex, offsetof(Vertex3D, model_z));
        const double size = object_field<int16_t>(vertex, offsetof(Vertex3D, sprite_size));
        const float camera_x = static_cast<float>(x * m0 + y * m4 + z * m8 + m12);
        const float camera_y = static_cast<float>(x * m1 + y * m5 + z * m9 + m13);
        const float camera_z = static_cast<float>(x * m2 + y * m6 + z * m10 + m14);
        const double q = static_cast<float>(1.0 / static_cast<double>(camera_z));
        const int16_t screen_x = add_centre(rounding_detail::round_to_int16_fast(camera_x * 256.0 * q), centre_x);
        const int16_t screen_y = add_centre(rounding_detail::round_to_int16_fast(camera_y * 256.0 * q), centre_y);
        const int16_t screen_size = rounding_detail::round_to_int16_fast(size * 256.0 * q);
        store_projection(vertex, screen_x, screen_y, camera_x, camera_y, camera_z, screen_size);
    }
}

}  // namespace

void transform_vertices(uint8_t* object, int32_t count, const Matrix4& matrix)
{
    if (fast_paths_on) {
        transform_vertices_fast(object, count, matrix);
        return;
    }
    for (int32_t i = 0; i < count; ++i) transform_vertex(vertex_record(object, i), matrix);
}
