// The sine table every rotation and pulse reads (4096 float32 entries, one
// per 1/4096 of a turn, computed once in double precision), object matrices
// and the perspective projection of vertices. Reads an object's angles and
// position, `view_width`, `view_height`; writes `sine_table`,
// `object_matrix` (through the renderers) and the output fields of vertex
// records.
#include <cmath>
#include <cstddef>
#include <numbers>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// An int32 field of two neighbouring records, as two doubles.
__m128d field_pair(const uint8_t* first, size_t offset)
{
    const __m128i one = _mm_cvtsi32_si128(object_field<int32_t>(first, offset));
    const __m128i other = _mm_cvtsi32_si128(object_field<int32_t>(first + sizeof(Vertex3D), offset));
    return _mm_cvtepi32_pd(_mm_unpacklo_epi32(one, other));
}

// One coordinate of two vertices in camera space, x * a + y * b + z * c + d
// in that order in each lane, as floats in the low two lanes.
__m128 camera_pair(__m128d x, __m128d y, __m128d z, double a, double b, double c, double d)
{
    const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(a)), _mm_mul_pd(y, _mm_set1_pd(b))),
                                   _mm_mul_pd(z, _mm_set1_pd(c)));
    return _mm_cvtpd_ps(_mm_add_pd(sum, _mm_set1_pd(d)));
}

double low_of(__m128d pair) { return _mm_cvtsd_f64(pair); }
double high_of(__m128d pair) { return _mm_cvtsd_f64(_mm_unpackhi_pd(pair, pair)); }
float low_of(__m128 pair) { return _mm_cvtss_f32(pair); }
float high_of(__m128 pair) { return _mm_cvtss_f32(_mm_shuffle_ps(pair, pair, 1)); }
#endif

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
    int32_t i = 0;
#if defined(__SSE2__)
    // Two vertices at a time: each lane does the loop's operations below in
    // their order (a packed operation rounds as its scalar one does), and
    // one division serves both. Which of two NaNs a sum keeps is the
    // compiler's choice of operand order here as in the loops below; no
    // result the show reads depends on it.
    for (; i + 1 < count; i += 2) {
        uint8_t* vertex = vertex_record(object, i);
        const __m128d x = field_pair(vertex, offsetof(Vertex3D, model_x));
        const __m128d y = field_pair(vertex, offsetof(Vertex3D, model_y));
        const __m128d z = field_pair(vertex, offsetof(Vertex3D, model_z));
        const __m128d size =
            _mm_setr_pd(object_field<int16_t>(vertex, offsetof(Vertex3D, sprite_size)),
                        object_field<int16_t>(vertex + sizeof(Vertex3D), offsetof(Vertex3D, sprite_size)));
        const __m128 camera_x = camera_pair(x, y, z, m0, m4, m8, m12);
        const __m128 camera_y = camera_pair(x, y, z, m1, m5, m9, m13);
        const __m128 camera_z = camera_pair(x, y, z, m2, m6, m10, m14);
        const __m128d q = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(_mm_set1_pd(1.0), _mm_cvtps_pd(camera_z))));
        const __m128d scale = _mm_set1_pd(256.0);
        const __m128d projected_x = _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(camera_x), scale), q);
        const __m128d projected_y = _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(camera_y), scale), q);
        const __m128d projected_size = _mm_mul_pd(_mm_mul_pd(size, scale), q);
        using rounding_detail::round_to_int16_fast;
        store_projection(vertex, add_centre(round_to_int16_fast(low_of(projected_x)), centre_x),
                         add_centre(round_to_int16_fast(low_of(projected_y)), centre_y), low_of(camera_x),
                         low_of(camera_y), low_of(camera_z), round_to_int16_fast(low_of(projected_size)));
        store_projection(vertex + sizeof(Vertex3D), add_centre(round_to_int16_fast(high_of(projected_x)), centre_x),
                         add_centre(round_to_int16_fast(high_of(projected_y)), centre_y), high_of(camera_x),
                         high_of(camera_y), high_of(camera_z), round_to_int16_fast(high_of(projected_size)));
    }
#endif
    for (; i < count; ++i) {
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

float sine_table[4096];

void build_sine_table()
{
    for (int i = 0; i < 4096; ++i) sine_table[i] = static_cast<float>(std::sin(i * std::numbers::pi / 2048.0));
}
