// The sphere-mapped star tunnel: a start-up map from each screen pixel's view
// direction to a star-texture texel, the texture filled from the star dots,
// and the per-frame lookup shifted by the tick's scroll. Reads `star_dots`
// and `tunnel_scroll`; writes `tunnel_map`, `star_texture` and `frame`.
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

// The fast tunnel draws the stars, not the black: it clears the screen and
// writes only the pixels whose map entry, scrolled, lands on a texel that is
// not 0, which are at most 1,023 of the show's 65,536. It draws from
// the screen's pixels ordered by their map entry and the list of the texels
// that are not 0, both made by prepare_tunnel_fast.
constexpr uint32_t map_entries = 65536;
static_assert(star_texture_size == map_entries, "an entry plus the scroll, in 16 bits, is a texel");
static_assert(screen_bytes < 65536, "pixel indices and counts fit 16 bits");

uint16_t pixels_by_entry[screen_bytes];
// Entry e's pixels are pixels_by_entry[entry_start[e]] up to entry_start[e + 1].
uint16_t entry_start[map_entries + 1];
uint16_t lit_texels[star_texture_size];  // the texels that are not 0
uint32_t lit_count = 0;
// The map and the texture prepared for: draw_tunnel takes the plain loop for
// any others.
const uint16_t* prepared_map = nullptr;
const uint8_t* prepared_texture = nullptr;

void order_pixels_by_entry()
{
    // Each entry's count, then where its next pixel goes.
    static uint16_t next[map_entries];
    std::memset(next, 0, sizeof next);
    for (uint32_t i = 0; i < screen_bytes; ++i) ++next[tunnel_map[i]];
    uint32_t start = 0;
    for (uint32_t e = 0; e < map_entries; ++e) {
        const uint32_t count = next[e];
        entry_start[e] = next[e] = static_cast<uint16_t>(start);
        start += count;
    }
    entry_start[map_entries] = static_cast<uint16_t>(start);
    for (uint32_t i = 0; i < screen_bytes; ++i) pixels_by_entry[next[tunnel_map[i]]++] = static_cast<uint16_t>(i);
}

void draw_tunnel_fast()
{
    const uint16_t scroll = tunnel_scroll;
    const uint8_t* texture = star_texture;
    uint8_t* out = frame;
    std::memset(out, 0, screen_bytes);
    for (uint32_t k = 0; k < lit_count; ++k) {
        const uint16_t t = lit_texels[k];
        const uint8_t texel = texture[t];
        // The pixels whose entry plus the scroll, in 16 bits, is t.
        const uint16_t entry = static_cast<uint16_t>(t - scroll);
        for (uint32_t p = entry_start[entry]; p < entry_start[entry + 1u]; ++p) out[pixels_by_entry[p]] = texel;
    }
}

}  // namespace

void prepare_tunnel_fast()
{
    order_pixels_by_entry();
    lit_count = 0;
    for (uint32_t t = 0; t < star_texture_size; ++t)
        if (star_texture[t] != 0) lit_texels[lit_count++] = static_cast<uint16_t>(t);
    prepared_map = tunnel_map;
    prepared_texture = star_texture;
}

void draw_tunnel()
{
    if (fast_paths_on && tunnel_map == prepared_map && star_texture == prepared_texture) {
        draw_tunnel_fast();
        return;
    }
    const uint16_t scroll = tunnel_scroll;
    const uint16_t* map = tunnel_map;
    const uint8_t* texture = star_texture;
    uint8_t* out = frame;
    for (int i = 0; i < screen_bytes; ++i) out[i] = texture[static_cast<uint16_t>(map[i] + scroll)];
}
