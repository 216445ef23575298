// Sharp scaling of the screen into the window by the CPU: the tables of
// source positions and weights for one window size, and the picture drawn
// from them. Reads the screen and its colour table; writes the window's
// 32-bit pixels (and the black letterbox when asked).
#include "backends/window_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

// a and b weighted (256 - w) : w in each of the four bytes at once: the
// even bytes and the odd bytes each sit in 16-bit lanes wide enough for a
// byte times 256 plus the rounding half.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t v = 256 - w;
    uint32_t even = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8 & 0x00FF00FFu;
    uint32_t odd = ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return even | odd;
}

// The 320 colours of screen rows, the last two asked for. Rows are asked
// for top to bottom, so the one to give up is the older, unless that is
// `keep`, the other row a blend needs.
struct RowColours {
    uint32_t line[2][screen_width];
    int row[2] = {-1, -1};
};

const uint32_t* row_colours(RowColours& cache, const uint8_t* screen, const uint32_t* colours, int row, int keep)
{
    for (int slot = 0; slot < 2; ++slot)
        if (cache.row[slot] == row) return cache.line[slot];
    int slot = cache.row[0] < cache.row[1] ? 0 : 1;
    if (cache.row[slot] == keep) slot ^= 1;
    cache.row[slot] = row;
    const uint8_t* indices = screen + row * screen_width;
    uint32_t* line = cache.line[slot];
    for (int x = 0; x < screen_width; ++x) line[x] = colours[indices[x]];
    return line;
}

// Two lines of colours weighted (256 - w) : w, byte by byte; every sum
// fits 16 bits, which lets the compiler work on many bytes at once.
void mix_lines(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out)
{
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    auto* to = reinterpret_cast<uint8_t*>(out);
    const uint16_t v = static_cast<uint16_t>(256 - w), u = static_cast<uint16_t>(w);
    for (int i = 0; i < screen_width * 4; ++i)
        to[i] = static_cast<uint8_t>(static_cast<uint16_t>(x[i] * v + y[i] * u + 128) >> 8);
}

// A line of 320 colours across the area's width.
void widen(const SharpLayout& layout, const uint32_t* line, uint32_t* out)
{
    for (const SharpSpan& span : layout.spans) {
        SharpTap tap = span.tap;
        uint32_t colour = tap.weight == 0 ? line[tap.first] : mix(line[tap.first], line[tap.second], tap.weight);
        // Runs are short (a screen pixel is two to four window pixels wide
        // at the usual sizes), too short for a general fill to pay.
        switch (span.count) {
        case 4: out[3] = colour; [[fallthrough]];
        case 3: out[2] = colour; [[fallthrough]];
        case 2: out[1] = colour; [[fallthrough]];
        case 1: out[0] = colour; break;
        default: std::fill_n(out, span.count, colour);
        }
        out += span.count;
    }
}

void fill_border(const SharpLayout& layout, uint32_t black, uint8_t* out, int pitch)
{
    const PictureArea& area = layout.area;
    for (int y = 0; y < layout.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(pitch));
        if (y < area.y || y >= area.y + area.height || area.width == 0) {
            std::fill(row, row + layout.width, black);
        } else {
            std::fill(row, row + area.x, black);
            std::fill(row + area.x + area.width, row + layout.width, black);
        }
    }
}

}  // namespace

PictureArea window_picture_area(int width, int height)
{
    int fit_width = std::min(width, height * 4 / 3);
    int fit_height = std::min(height, fit_width * 3 / 4);
    fit_width = fit_height * 4 / 3;
    return PictureArea{(width - fit_width) / 2, (height - fit_height) / 2, fit_width, fit_height};
}

std::vector<SharpTap> sharp_taps(int count, int source)
{
    std::vector<SharpTap> taps(size_t(std::max(count, 0)));
    if (count <= 0) return taps;
    // The blown-up picture has `texels` positions, never fewer than the
    // output, so the linear pass only ever shrinks and blends at most one
    // output position across each edge between screen pixels.
    const int64_t factor = std::max(1, (count + source - 1) / source);
    const int64_t texels = source * factor;
    const int64_t span = 2 * int64_t(count);
    for (int i = 0; i < count; ++i) {
        // The centre of output position i, measured from the centre of the
        // first texel, in units of one texel / span; never negative.
        int64_t at = (2 * int64_t(i) + 1) * texels - count;
        int64_t texel = at / span;
        int64_t weight = (at % span * 256 + count) / span;
        if (weight == 256) {
            ++texel;
            weight = 0;
        }
        int64_t first = std::min(texel, texels - 1) / factor;
        int64_t second = std::min(texel + 1, texels - 1) / factor;
        SharpTap& tap = taps[size_t(i)];
        tap.first = static_cast<uint16_t>(first);
        if (second != first && weight != 0) {
            tap.second = static_cast<uint16_t>(second);
            tap.weight = static_cast<uint16_t>(weight);
        } else {
            tap.second = tap.first;
        }
    }
    return taps;
}

namespace {

// The layout of a width x height output whose picture covers `area` of it.
SharpLayout layout_with_area(int width, int height, PictureArea area)
{
    SharpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.area = area;
    layout.columns = sharp_taps(layout.area.width, screen_width);
    layout.rows = sharp_taps(layout.area.height, screen_height);
    for (const SharpTap& tap : layout.columns) {
        if (!layout.spans.empty()) {
            SharpTap& last = layout.spans.back().tap;
            if (last.first == tap.first && last.second == tap.second && last.weight == tap.weight) {
                ++layout.spans.back().count;
                continue;
            }
        }
        layout.spans.push_back(SharpSpan{tap, 1});
    }
    return layout;
}

}  // namespace

SharpLayout sharp_layout(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    return layout_with_area(width, height, window_picture_area(width, height));
}

SharpLayout sharp_picture_layout(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    return layout_with_area(width, height, PictureArea{0, 0, width, height});
}

void sharp_scale(const SharpLayout& layout, const uint8_t* screen, const uint32_t* colours, uint32_t black, bool border,
                 uint8_t* out, int pitch)
{
    if (border) fill_border(layout, black, out, pitch);
    const PictureArea area = layout.area;
    if (area.width == 0 || area.height == 0) return;
    const size_t row_bytes = size_t(area.width) * sizeof(uint32_t);
    RowColours cache;
    uint32_t blended[screen_width];
    const uint32_t* above = nullptr;
    int above_row = -1;
    for (int y = 0; y < area.height; ++y) {
        SharpTap tap = layout.rows[size_t(y)];
        auto* row = reinterpret_cast<uint32_t*>(out + size_t(area.y + y) * size_t(pitch)) + area.x;
        if (tap.weight == 0) {
            // Most rows repeat the sharp row above them.
            if (above && above_row == tap.first) {
                std::memcpy(row, above, row_bytes);
            } else {
                widen(layout, row_colours(cache, screen, colours, tap.first, -1), row);
            }
            above = row;
            above_row = tap.first;
            continue;
        }
        // Blending the two screen rows before widening touches each screen
        // pixel once rather than each output pixel.
        const uint32_t* upper = row_colours(cache, screen, colours, tap.first, -1);
        const uint32_t* lower = row_colours(cache, screen, colours, tap.second, tap.first);
        mix_lines(upper, lower, tap.weight, blended);
        widen(layout, blended, row);
        above = nullptr;
    }
}
