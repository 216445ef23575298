// Anti-aliased line art: LineShape records scaled about the screen centre
// and drawn as soft three-pixel lines from a 16-shade ramp, and the three
// drawers the timeline calls. Reads `shape_static`, `shape_a`, `shape_b`,
// the pulse scales and flags and `fast_paths_on`; writes `line_scale`,
// `line_colour_base`, `frame`.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "runtime/wrap.h"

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

// Steps [first, last) of a line: the plain walk takes every step of the
// line, the fast one only those that can pass the clip test.
struct Steps {
    int64_t first, last;
};

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The steps k with low <= start + k * slope < high: exactly those, so every
// step outside them fails its clip test in the plain walk too.
Steps steps_inside(int64_t start, int64_t slope, int64_t low, int64_t high)
{
    if (slope == 0) return low <= start && start < high ? Steps{INT64_MIN, INT64_MAX} : Steps{0, 0};
    if (slope > 0) return {-floor_div(start - low, slope), floor_div(high - 1 - start, slope) + 1};
    return {floor_div(start - high, -slope) + 1, floor_div(start - low, -slope) + 1};
}

Steps common_steps(Steps a, Steps b, int32_t count)
{
    int64_t first = std::max<int64_t>({a.first, b.first, 0});
    int64_t last = std::min<int64_t>({a.last, b.last, count});
    return first < last ? Steps{first, last} : Steps{0, 0};
}

// Stepping along x: one column a step, the centre row a 16.16 value that
// keeps one row free on each side for the shades. The plain walk tests
// every step against the screen; the fast one is given only steps that
// pass, so it tests none and keeps the row as a pointer that moves down
// when the fraction carries.
template <bool tested>
void walk_along_x(int32_t start_x, int32_t start_y, int32_t x_step, int32_t slope, Steps steps, uint8_t base)
{
    uint8_t* const target = frame;
    const uint8_t full = static_cast<uint8_t>(base + 15);
    // Never past the line's end, so within 32 bits.
    int32_t x = static_cast<int32_t>(start_x + steps.first * x_step);
    int32_t y = static_cast<int32_t>(int64_t{start_y} * one + steps.first * slope);
    if constexpr (tested) {
        for (int64_t step = steps.first; step < steps.last; ++step, y += slope, x += x_step) {
            if (y < 1 * one || y >= (screen_height - 1) * one || x < 0 || x >= screen_width) continue;
            int32_t r = y >> 16;
            uint8_t f = fraction_shade(y);
            uint8_t* pixel = target + r * screen_width + x;
            pixel[0] = full;
            pixel[screen_width] = static_cast<uint8_t>(base + f);
            pixel[-screen_width] = static_cast<uint8_t>(full - f);
        }
    } else {
        // The fraction sits in the top 16 bits, so a carry out of it is the
        // step down a row; the slope is below 1.0, so it carries at most one.
        uint8_t* pixel = target + (y >> 16) * screen_width + x;
        uint32_t fraction = static_cast<uint32_t>(y) << 16;
        const uint32_t rise = static_cast<uint32_t>(slope) << 16;
        const int32_t step_down = x_step + screen_width;
        for (int32_t left = static_cast<int32_t>(steps.last - steps.first); left > 0; --left) {
            const uint8_t f = static_cast<uint8_t>(fraction >> 28);
            pixel[0] = full;
            pixel[screen_width] = static_cast<uint8_t>(base + f);
            pixel[-screen_width] = static_cast<uint8_t>(full - f);
            const bool carried = __builtin_add_overflow(fraction, rise, &fraction);
            pixel += carried ? step_down : x_step;
        }
    }
}

// Stepping along y: one row a step, the centre column a 16.16 value that
// keeps one column free on each side.
template <bool tested>
void walk_along_y(int32_t start_x, int32_t start_y, int32_t slope, Steps steps, uint8_t base)
{
    uint8_t* const target = frame;
    const uint8_t full = static_cast<uint8_t>(base + 15);
    int32_t x = static_cast<int32_t>(int64_t{start_x} * one + steps.first * slope);
    int32_t r = static_cast<int32_t>(start_y + steps.first);
    if constexpr (tested) {
        for (int64_t step = steps.first; step < steps.last; ++step, x += slope, ++r) {
            if (x < 1 * one || x >= (screen_width - 1) * one || r < 0 || r >= screen_height) continue;
            int32_t c = x >> 16;
            uint8_t f = fraction_shade(x);
            uint8_t* pixel = target + r * screen_width + c;
            pixel[0] = full;
            pixel[1] = static_cast<uint8_t>(base + f);
            pixel[-1] = static_cast<uint8_t>(full - f);
        }
    } else {
        uint8_t* row = target + r * screen_width;
        for (int32_t left = static_cast<int32_t>(steps.last - steps.first); left > 0; --left) {
            uint8_t* pixel = row + (x >> 16);
            const uint8_t f = fraction_shade(x);
            pixel[0] = full;
            pixel[1] = static_cast<uint8_t>(base + f);
            pixel[-1] = static_cast<uint8_t>(full - f);
            x += slope;
            row += screen_width;
        }
    }
}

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
    const uint8_t base = line_colour_base;
    // Ends inside the box every step's test passes in: nothing to skip, and
    // the fast walk, given only steps that pass, tests none.
    auto inside = [](int32_t x, int32_t y) {
        return x >= 1 && x < screen_width - 1 && y >= 1 && y < screen_height - 1;
    };
    const bool clip = fast_paths_on && !(inside(start_x, start_y) && inside(start_x + dx, start_y + dy));

    // A scale that keeps growing (shape B without a sound card) makes lines
    // mostly off screen; the fast walk skips the steps that cannot pass the
    // clip test instead of testing each of them, so a frame costs the same
    // however far the lines reach.
    if (std::abs(dx) > dy) {
        const int32_t count = std::abs(dx);
        const int32_t x_step = dx > 0 ? 1 : -1;
        // Below 1.0, so it fits 32 bits; the product needs more than 32.
        const int32_t slope = static_cast<int32_t>(int64_t{dy} * one / count);
        Steps steps{0, count};
        if (clip)
            steps =
                common_steps(steps_inside(start_x, x_step, 0, screen_width),
                             steps_inside(int64_t{start_y} * one, slope, 1 * one, (screen_height - 1) * one), count);
        if (fast_paths_on) walk_along_x<false>(start_x, start_y, x_step, slope, steps, base);
        else walk_along_x<true>(start_x, start_y, x_step, slope, steps, base);
    } else {
        const int32_t count = dy;
        // From -1.0 to +1.0, truncated toward zero.
        const int32_t slope = static_cast<int32_t>(int64_t{dx} * one / count);
        Steps steps{0, count};
        if (clip)
            steps = common_steps(steps_inside(int64_t{start_x} * one, slope, 1 * one, (screen_width - 1) * one),
                                 steps_inside(start_y, 1, 0, screen_height), count);
        if (fast_paths_on) walk_along_y<false>(start_x, start_y, slope, steps, base);
        else walk_along_y<true>(start_x, start_y, slope, steps, base);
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
