// Glow clouds: every vertex of an object in front of the viewer becomes a
// square, scaled copy of the glow texture added onto the frame with a
// brightness that saturates at 31. Reads the object, `glow_texture` and
// `add_table`; writes the vertex records, `object_matrix` and `frame`.
#include <cstddef>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"

namespace {

// Sprites nearer than this are not drawn (this includes everything behind
// the viewer).
constexpr int32_t nearest_sprite_depth = 256;

// 255 x 256: a sprite's walk stops short of texel 255 whatever its size.
constexpr uint32_t texture_span = 65280;

}  // namespace

void draw_glow_sprite(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                      const uint8_t* texture)
{
    if (width <= 0 || height <= 0) return;
    const uint32_t u_step = (texture_span / static_cast<uint32_t>(width)) & 0xFFFFu;
    const uint32_t v_step = (texture_span / static_cast<uint32_t>(height)) & 0xFFFFu;
    uint32_t u_start = 0;
    uint32_t v_start = 0;
    if (x >= screen_width || y >= screen_height) return;

    // Sums in 64 bits: the arguments may lie anywhere in 32 bits.
    int64_t left = x, top = y, w = width, h = height;
    if (left + w <= 0) return;
    // One column and one row short of the edge: a sprite never reaches
    // column 319 or row 199.
    if (left + w >= screen_width) w = screen_width - 1 - left;
    if (top + h <= 0) return;
    if (top + h >= screen_height) h = screen_height - 1 - top;
    if (left < 0) {
        w += left;
        u_start = static_cast<uint32_t>(static_cast<uint64_t>(-left) * u_step) & 0xFFFFu;
        left = 0;
    }
    if (top < 0) {
        h += top;
        v_start = static_cast<uint32_t>(static_cast<uint64_t>(-top) * v_step) & 0xFFFFu;
        top = 0;
    }
    if (w <= 0 || h <= 0) return;

    // Only the low 16 bits of u and v are the texture coordinates: the high
    // byte of each picks the texel, so the walks wrap as 16-bit values.
    const uint8_t* const add = add_table;
    const int32_t columns = static_cast<int32_t>(w);
    const int32_t rows = static_cast<int32_t>(h);
    uint8_t* line = destination + top * screen_width + left;
    uint32_t v = v_start;
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* texels = texture + (v & 0xFF00u);
        uint32_t u = u_start;
        for (int32_t column = 0; column < columns; ++column) {
            line[column] = add[(static_cast<uint32_t>(line[column]) << 8) | texels[(u >> 8) & 0xFFu]];
            u += u_step;
        }
        v += v_step;
        line += screen_width;
    }
}

void draw_glow_object(uint8_t* object)
{
    build_object_matrix(object, object_matrix);
    const int32_t count = object_field<int32_t>(object, offsetof(Object3D, vertex_count));
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i) transform_vertex(vertex_record(object, i), object_matrix);

    uint8_t* const target = frame;
    const uint8_t* const texture = glow_texture;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* vertex = vertex_record(object, i);
        // No depth sorting: the saturating addition gives the same picture
        // in any order.
        if (round_to_int32(object_field<float>(vertex, offsetof(Vertex3D, camera_z))) < nearest_sprite_depth) continue;
        const int32_t size = static_cast<uint16_t>(object_field<int16_t>(vertex, offsetof(Vertex3D, screen_size)));
        const int32_t x = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_x)) - size / 2;
        const int32_t y = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_y)) - size / 2;
        draw_glow_sprite(x, y, size, size, target, texture);
    }
}
