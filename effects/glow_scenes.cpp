// The glow-object scenes: the grid cloud embossed, over the colour backdrop
// and tripled under flashing pictures, the ring cloud over the backdrop, and
// the finale's twin clouds under the logo. Reads `tick_count`, `music_pos`,
// `reduce_flashing` (the pictures then stay up between the beats), the
// clouds and the pictures; writes the clouds' sprite sizes and angles
// (restored), `emboss_buffer` and `frame`.
#include <bit>
#include <cstddef>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/show_state.h"

uint8_t* emboss_buffer = nullptr;

namespace {

// Successive vertices pulse a quarter turn and a little apart, so
// neighbours are out of step rather than riding one smooth wave.
constexpr uint32_t vertex_phase_step = 1056;
constexpr uint32_t quarter_turn = 1024;
constexpr int16_t half_turn = 0x800;

constexpr int twin_scroll_rows = 50;
constexpr int triple_cloud_order = 10;

// How a scene's sprites pulse: size = amplitude x cos + offset, the phase
// advancing phase_per_tick per tick, every vertex or every second one.
struct Pulse {
    float amplitude;
    float offset;
    uint32_t phase_per_tick;
    int32_t stride;
};
constexpr Pulse twin_pulse{10.0f, 20.0f, 128, 1};          // sizes 10 to 30
constexpr Pulse emboss_pulse{70.0f, 100.0f, 128, 1};       // 30 to 170
constexpr Pulse triple_pulse{50.0f, 70.0f, 128, 1};        // 20 to 120
constexpr Pulse backdrop_a_pulse{25.0f, 34.0f, 64, 1};     // 9 to 59, half as fast
constexpr Pulse backdrop_b_pulse{180.0f, 200.0f, 128, 2};  // 20 to 380, even vertices only

uint8_t row_of(uint16_t position) { return static_cast<uint8_t>(position & 0xFF); }

// A 16-bit read-modify-write of one angle, so the tick's own turns between
// two of them are kept.
void add_to_angle(uint8_t* object, size_t angle, int16_t amount)
{
    const uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(object_field<int16_t>(object, angle)) +
                                               static_cast<uint16_t>(amount));
    set_object_field<int16_t>(object, angle, static_cast<int16_t>(sum));
}

}  // namespace

// The frame plus the backdrop as little-endian 32-bit words: a pixel sum
// above 255 carries into the next pixel of its group of four, and a carry
// out of the group's last pixel is lost.
void add_backdrop()
{
    static_assert(std::endian::native == std::endian::little, "pixel groups are little-endian words");
    uint8_t* f = frame;
    const uint8_t* b = backdrop_picture;
    for (int k = 0; k < screen_bytes; k += 4) {
        uint32_t pixels, backdrop;
        std::memcpy(&pixels, f + k, 4);
        std::memcpy(&backdrop, b + k, 4);
        pixels += backdrop;
        std::memcpy(f + k, &pixels, 4);
    }
}

// Each pixel becomes four times the signed difference to its right
// neighbour, in magnitude; the last pixel of a row takes the first of the
// next row, the very last one the byte after the copy.
void emboss_frame()
{
    std::memcpy(emboss_buffer, frame, screen_bytes);
    const uint8_t* s = emboss_buffer;
    uint8_t* f = frame;
    for (int j = 0; j < screen_bytes; ++j) {
        int difference = static_cast<int8_t>(static_cast<uint8_t>(s[j + 1] - s[j]));
        f[j] = static_cast<uint8_t>(4 * (difference < 0 ? -difference : difference));
    }
    // The last column took the next row's pixel; its neighbour goes too.
    for (int y = 0; y < screen_height; ++y) {
        f[y * screen_width + screen_width - 2] = 0;
        f[y * screen_width + screen_width - 1] = 0;
    }
}

namespace {

// Rows 50 to 199 move up to rows 0 to 149 in one forward move; the bottom
// 50 rows keep what they held.
void scroll_frame_up()
{
    std::memmove(frame, frame + twin_scroll_rows * screen_width,
                 static_cast<size_t>((screen_height - twin_scroll_rows) * screen_width));
}

// The eased show keeps each picture up over its whole stretch of rows.
const uint8_t* triple_cloud_eased_picture(uint8_t row)
{
    if (row >= 44) return slogan_picture_4;
    if (row >= 17) return greetings_picture;
    return row >= 4 ? slogan_picture_3 : nullptr;
}

const uint8_t* triple_cloud_flash(uint8_t row)
{
    if (reduce_flashing) return triple_cloud_eased_picture(row);
    if (row % 4 != 0) return row >= 17 && row <= 43 ? greetings_picture : nullptr;
    if (row >= 4 && row <= 16) return slogan_picture_3;
    if (row >= 44) return slogan_picture_4;
    return nullptr;
}

}  // namespace

void wobble_sprite_sizes(uint8_t* object, uint32_t& phase, float amplitude, float offset, int32_t stride)
{
    const int32_t count = object_field<int32_t>(object, offsetof(Object3D, vertex_count));
    const int32_t step = stride < 1 ? 1 : stride;
    const double a = amplitude;
    const double b = offset;
    uint32_t p = phase;
    for (int32_t i = 0; i < count; i += step) {
        const double size = a * sine_table[(p + quarter_turn) & 4095u] + b;
        // Only the low 16 bits are kept, as the size field holds them.
        set_object_field<int16_t>(
            vertex_record(object, i), offsetof(Vertex3D, sprite_size),
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(round_to_int32(size)))));
        p += vertex_phase_step;
    }
    phase = p & 4095u;
}

namespace {

// The pulse's phase for this tick, as the first vertex takes it.
uint32_t pulse_phase(const Pulse& pulse, uint32_t ticks) { return ticks * pulse.phase_per_tick; }

void wobble(uint8_t* cloud, const Pulse& pulse, uint32_t& phase)
{
    wobble_sprite_sizes(cloud, phase, pulse.amplitude, pulse.offset, pulse.stride);
}

void draw_cloud_over_backdrop(uint8_t* cloud, const Pulse& pulse, const uint8_t* slogan)
{
    uint32_t phase = pulse_phase(pulse, tick_count);
    wobble(cloud, pulse, phase);
    draw_glow_object(cloud);
    add_backdrop();
    // The eased show keeps the slogan over the scene on every row.
    if (row_of(music_pos) % 4 == 0 || reduce_flashing) overlay_picture_inverted(slogan);
}

}  // namespace

void draw_twin_cloud_scene()
{
    // One phase runs on through both clouds, as if they were one list.
    uint32_t phase = pulse_phase(twin_pulse, tick_count);
    wobble(cloud_c, twin_pulse, phase);
    wobble(cloud_d, twin_pulse, phase);
    draw_glow_object(cloud_c);
    draw_glow_object(cloud_d);
    scroll_frame_up();
    overlay_picture_lifted(logo_picture);
}

void draw_emboss_cloud_scene()
{
    uint32_t phase = pulse_phase(emboss_pulse, tick_count);
    wobble(cloud_b, emboss_pulse, phase);
    draw_glow_object(cloud_b);
    emboss_frame();
}

void draw_triple_cloud_scene()
{
    const uint32_t ticks = tick_count;
    const uint16_t position = music_pos;
    if ((position >> 8) != triple_cloud_order) return;
    uint32_t phase = pulse_phase(triple_pulse, ticks);
    wobble(cloud_b, triple_pulse, phase);
    draw_glow_object(cloud_b);
    add_to_angle(cloud_b, offsetof(Object3D, second_angle), half_turn);
    draw_glow_object(cloud_b);
    add_to_angle(cloud_b, offsetof(Object3D, second_angle), -half_turn);
    add_to_angle(cloud_b, offsetof(Object3D, third_angle), half_turn);
    draw_glow_object(cloud_b);
    add_to_angle(cloud_b, offsetof(Object3D, third_angle), -half_turn);
    if (const uint8_t* picture = triple_cloud_flash(row_of(position))) overlay_picture(picture);
}

void draw_cloud_over_backdrop_a() { draw_cloud_over_backdrop(cloud_a, backdrop_a_pulse, slogan_picture_1); }

void draw_cloud_over_backdrop_b() { draw_cloud_over_backdrop(cloud_b, backdrop_b_pulse, slogan_picture_2); }
