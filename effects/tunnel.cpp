// The sphere-mapped star tunnel: a start-up map from each screen pixel's view
// direction to a star-texture texel, the texture filled from the star dots,
// and the per-frame lookup shifted by the tick's scroll. Reads `star_dots`
// and `tunnel_scroll`; writes `tunnel_map`, `star_texture` and `frame`.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"

uint16_t tunnel_scroll = 0;
uint16_t* tunnel_map = nullptr;
uint8_t* star_texture = nullptr;

namespace {

// The single-precision pi the angles are scaled by.
constexpr float pi_f = 3.1415927f;

}  // namespace

void build_tunnel_map()
{
    // The two angles persist from pixel to pixel, across row ends too: a
    // pixel whose component rounds to 0 keeps the angle of the one before.
    float a_u = 0.0f;
    float a_v = 0.0f;
    for (int py = 0; py < screen_height; ++py) {
        for (int px = 0; px < screen_width; ++px) {
            float dx = static_cast<float>((px - 160) * 5000 / 20);
            float dy = static_cast<float>((py - 100) * 5000 / 20);
            float dz = 5000.0f;
            double sum = double(dx) * dx + double(dy) * dy + double(dz) * dz;
            float length = static_cast<float>(std::sqrt(std::fabs(sum)));
            float nx = static_cast<float>(double(dx) / length);
            float ny = static_cast<float>(double(dy) / length);
            int32_t ix = round_to_int32(nx);
            int32_t iy = round_to_int32(ny);
            if (ix != 0) {
                float t = static_cast<float>(std::sqrt(std::fabs(double(nx) * nx - 1.0)));
                a_u = static_cast<float>(std::atan2(double(nx), double(t)));
            }
            if (iy != 0 && ix != 1) {
                float t = static_cast<float>(std::sqrt(std::fabs(double(ny) * ny - 1.0)));
                a_v = static_cast<float>(std::atan2(double(t), double(ny)));
            }
            int32_t u = round_to_int32(127.0 * a_u / pi_f);
            int32_t v = round_to_int32(127.0 * a_v / pi_f);
            tunnel_map[py * screen_width + px] = static_cast<uint16_t>((v & 0xFF) << 8 | (u & 0xFF));
        }
    }
}

void fill_star_texture()
{
    // From the last record down to record 1, so where two share a texel the
    // lower record's colour stays; record 0 is never written.
    for (int record = star_dot_count - 1; record >= 1; --record) {
        const uint8_t* dot = star_dots + star_dot_record_size * record;
        uint16_t index = static_cast<uint16_t>(dot[0] | dot[1] << 8);
        star_texture[index] = dot[2];
    }
}

namespace {

// The plain lookup eight pixels at a time, the eight texels gathered into
// one 64-bit word (the first pixel in its low byte) and stored at once.
static_assert(std::endian::native == std::endian::little, "a word's low byte is its first pixel");
static_assert(screen_bytes % 8 == 0, "the screen is whole words");

void draw_tunnel_fast()
{
    const uint16_t scroll = tunnel_scroll;
    const uint16_t* map = tunnel_map;
    const uint8_t* texture = star_texture;
    uint8_t* out = frame;
    for (int i = 0; i < screen_bytes; i += 8) {
        uint64_t texels = 0;
        for (int k = 0; k < 8; ++k) texels |= uint64_t{texture[static_cast<uint16_t>(map[i + k] + scroll)]} << (8 * k);
        std::memcpy(out + i, &texels, sizeof texels);
    }
}

}  // namespace

void draw_tunnel()
{
    if (fast_paths_on) {
        draw_tunnel_fast();
        return;
    }
    const uint16_t scroll = tunnel_scroll;
    const uint16_t* map = tunnel_map;
    const uint8_t* texture = star_texture;
    uint8_t* out = frame;
    for (int i = 0; i < screen_bytes; ++i) out[i] = texture[static_cast<uint16_t>(map[i] + scroll)];
}
