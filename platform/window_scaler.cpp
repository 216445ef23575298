// Sharp scaling of the screen into the window by the CPU: the tables of
// source positions and weights for one window size, and the picture drawn
// from them. Reads the screen and its colour table; writes the window's
// 32-bit pixels (and the black letterbox when asked).
#include "platform/window_scaler.h"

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

// Screen row `row` widened to the area, from the cache of two when it is
// there; otherwise it replaces the older entry that is not `keep`. Rows are
// asked for top to bottom, so the older is the one with the smaller number.
const uint32_t* widen_row(SharpLayout& layout, const uint8_t* screen, const uint32_t* colours, int row, int keep)
{
    for (int slot = 0; slot < 2; ++slot)
        if (layout.widened_row[slot] == row) return layout.widened[slot].data();
    int slot = layout.widened_row[0] < layout.widened_row[1] ? 0 : 1;
    if (layout.widened_row[slot] == keep) slot ^= 1;
    layout.widened_row[slot] = row;

    uint32_t line[screen_width];
    const uint8_t* indices = screen + row * screen_width;
    for (int x = 0; x < screen_width; ++x) line[x] = colours[indices[x]];
    uint32_t* to = layout.widened[slot].data();
    const SharpTap* columns = layout.columns.data();
    const int width = layout.area.width;
    for (int x = 0; x < width; ++x) {
        SharpTap tap = columns[x];
        to[x] = tap.weight == 0 ? line[tap.first] : mix(line[tap.first], line[tap.second], tap.weight);
    }
    return to;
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

SharpLayout sharp_layout(int width, int height)
{
    SharpLayout layout;
    layout.width = std::max(width, 0);
    layout.height = std::max(height, 0);
    layout.area = window_picture_area(layout.width, layout.height);
    layout.columns = sharp_taps(layout.area.width, screen_width);
    layout.rows = sharp_taps(layout.area.height, screen_height);
    for (auto& row : layout.widened) row.resize(size_t(layout.area.width));
    return layout;
}

void sharp_scale(SharpLayout& layout, const uint8_t* screen, const uint32_t* colours, uint32_t black, bool border,
                 uint8_t* out, int pitch)
{
    if (border) fill_border(layout, black, out, pitch);
    const PictureArea area = layout.area;
    if (area.width == 0 || area.height == 0) return;
    // The screen is new on every call, so nothing widened before is valid.
    layout.widened_row[0] = layout.widened_row[1] = -1;
    const size_t row_bytes = size_t(area.width) * sizeof(uint32_t);
    for (int y = 0; y < area.height; ++y) {
        SharpTap tap = layout.rows[size_t(y)];
        auto* row = reinterpret_cast<uint32_t*>(out + size_t(area.y + y) * size_t(pitch)) + area.x;
        const uint32_t* upper = widen_row(layout, screen, colours, tap.first, -1);
        if (tap.weight == 0) {
            std::memcpy(row, upper, row_bytes);
            continue;
        }
        const uint32_t* lower = widen_row(layout, screen, colours, tap.second, tap.first);
        const uint32_t weight = tap.weight;
        for (int x = 0; x < area.width; ++x) row[x] = mix(upper[x], lower[x], weight);
    }
}
