// Anti-aliased line art: LineShape records scaled about the screen centre
// and drawn as soft three-pixel lines from a 16-shade ramp, and the three
// drawers the timeline calls. Reads `shape_static`, `shape_a`, `shape_b` and
// the pulse scales and flags; writes `line_scale`, `line_colour_base`, `frame`.
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

int32_t line_scale = 0;
uint8_t line_colour_base = 0;

namespace {

constexpr int32_t one = 65536;  // 1.0 in 16.16
constexpr int32_t centre_x = 160;
constexpr int32_t centre_y = 100;
constexpr int32_t unit_scale_shift = 9;  // line_scale 512 is 1:1
constexpr uint8_t shape_colour_base = 16;
constexpr uint8_t static_colour_base = 75;
constexpr int32_t static_first_offset = -128;
constexpr int32_t static_second_offset = -118;
constexpr int32_t doubled_outline_offset = 10;

// The shade of the outer pixels: the top four bits of a 16.16 fraction.
uint8_t fraction_shade(int32_t fixed) { return static_cast<uint8_t>((fixed >> 12) & 15); }

// One coordinate of a line end scaled about `centre`: the product wraps
// at 32 bits, the shift rounds toward minus infinity, and the result is
// cut to 16 bits.
int16_t scale_coordinate(int32_t value, int32_t centre, int32_t scale)
{
    uint32_t offset = static_cast<uint32_t>(value) - static_cast<uint32_t>(centre);
    int32_t product = static_cast<int32_t>(offset * static_cast<uint32_t>(scale));
    return static_cast<int16_t>(wrap_add(product >> unit_scale_shift, centre));
}

// Records sit unaligned in the asset blob.
int32_t shape_field(const uint8_t* shape, uint32_t index)
{
    int32_t value;
    std::memcpy(&value, shape + 4 * index, sizeof value);
    return value;
}

const uint8_t* static_shape() { return reinterpret_cast<const uint8_t*>(shape_static); }

}  // namespace

void draw_aa_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    // The start is the upper end; of two ends on one row, the second.
    bool first_starts = y1 < y2;
    int32_t start_x = first_starts ? x1 : x2;
    int32_t start_y = first_starts ? y1 : y2;
    int32_t dx = (first_starts ? x2 : x1) - start_x;
    int32_t dy = (first_starts ? y2 : y1) - start_y;
    if (dx == 0 && dy == 0) return;

    uint8_t* const target = frame;
    const uint8_t full = static_cast<uint8_t>(line_colour_base + 15);
    const uint8_t base = line_colour_base;

    if (std::abs(dx) > dy) {
        const int32_t count = std::abs(dx);
        const int32_t x_step = dx > 0 ? 1 : -1;
        // Below 1.0, so it fits 32 bits; the product needs more than 32.
        const int32_t slope = static_cast<int32_t>(int64_t{dy} * one / count);
        int32_t x = start_x;
        int32_t y = start_y * one;
        for (int32_t step = 0; step < count; ++step, y += slope, x += x_step) {
            // The centre row keeps one row free on each side for the shades.
            if (y < 1 * one || y >= (screen_height - 1) * one || x < 0 || x >= screen_width) continue;
            int32_t r = y >> 16;
            uint8_t f = fraction_shade(y);
            uint8_t* pixel = target + r * screen_width + x;
            pixel[0] = full;
            pixel[screen_width] = static_cast<uint8_t>(base + f);
            pixel[-screen_width] = static_cast<uint8_t>(full - f);
        }
    } else {
        const int32_t count = dy;
        // From -1.0 to +1.0, truncated toward zero.
        const int32_t slope = static_cast<int32_t>(int64_t{dx} * one / count);
        int32_t x = start_x * one;
        int32_t r = start_y;
        for (int32_t step = 0; step < count; ++step, x += slope, ++r) {
            if (x < 1 * one || x >= (screen_width - 1) * one || r < 0 || r >= screen_height) continue;
            int32_t c = x >> 16;
            uint8_t f = fraction_shade(x);
            uint8_t* pixel = target + r * screen_width + c;
            pixel[0] = full;
            pixel[1] = static_cast<uint8_t>(base + f);
            pixel[-1] = static_cast<uint8_t>(full - f);
        }
    }
}

void draw_line_shape(const uint8_t* shape)
{
    const int32_t count = shape_field(shape, 0);
    const int32_t scale = line_scale;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t field = 1 + 4 * static_cast<uint32_t>(k);
        draw_aa_line(scale_coordinate(shape_field(shape, field), centre_x, scale),
                     scale_coordinate(shape_field(shape, field + 1), centre_y, scale),
                     scale_coordinate(shape_field(shape, field + 2), centre_x, scale),
                     scale_coordinate(shape_field(shape, field + 3), centre_y, scale));
    }
}

// Each copy reads the pulse scale afresh: a tick between the two draws may
// give them scales of different ticks.
void draw_static_shape_pair()
{
    line_colour_base = static_colour_base;
    line_scale = wrap_add(pulse_scale_a, static_first_offset);
    draw_line_shape(static_shape());
    line_scale = wrap_add(pulse_scale_a, static_second_offset);
    draw_line_shape(static_shape());
}

void draw_shape_a_pair()
{
    if (pulse_on_a != 1) return;
    line_colour_base = shape_colour_base;
    line_scale = pulse_scale_a;
    draw_line_shape(shape_a);
    line_scale = wrap_add(pulse_scale_a, doubled_outline_offset);
    draw_line_shape(shape_a);
}

void draw_shape_b()
{
    if (pulse_on_b != 1) return;
    line_colour_base = shape_colour_base;
    line_scale = pulse_scale_b;
    draw_line_shape(shape_b);
}
