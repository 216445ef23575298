// The motion-blur mix: for every pair of palette indices, the index whose
// colour is nearest to their channel-wise average, from a private copy of
// the palette; in the eased show also the quarter mix. Reads the palette
// once and `reduce_flashing`; writes `blend_table` and `ease_table`.
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"

uint8_t ease_table[65536];

namespace {

uint8_t blend_palette[palette_bytes];

#if AFTERGLOW_VECTORS
// The private copy by channel, sixteen entries to a value, for the fast
// search.
Bytes16 blend_reds[16];
Bytes16 blend_greens[16];
Bytes16 blend_blues[16];

// The fast search's results by target colour, six bits a channel: many
// pairs share a target. `nearest_known` has one bit per target, cleared by
// every build.
uint8_t nearest_found[1 << 18];
uint8_t nearest_known[(1 << 18) / 8];

// With levels of at most 63 a distance is at most 189, so all sixteen of a
// value's distances fit its bytes; brighter levels go the plain way.
bool levels_fit_bytes(const uint8_t* palette)
{
    for (int n = 0; n < palette_bytes; ++n)
        if (palette[n] > 63) return false;
    return true;
}

void split_channels()
{
    uint8_t reds[256], greens[256], blues[256];
    for (int i = 0; i < 256; ++i) {
        reds[i] = blend_palette[3 * i];
        greens[i] = blend_palette[3 * i + 1];
        blues[i] = blend_palette[3 * i + 2];
    }
    for (int k = 0; k < 16; ++k) {
        blend_reds[k] = load_bytes16(reds + 16 * k);
        blend_greens[k] = load_bytes16(greens + 16 * k);
        blend_blues[k] = load_bytes16(blues + 16 * k);
    }
}

// nearest_colour over the channel copy: the least distance of all 256
// entries first, then the lowest index that has it, which is the entry the
// entry-by-entry search keeps.
uint8_t nearest_in_channels(uint8_t red, uint8_t green, uint8_t blue)
{
    const Bytes16 r = splat_bytes16(red), g = splat_bytes16(green), b = splat_bytes16(blue);
    Bytes16 distances[16];
    Bytes16 least = splat_bytes16(255);
    for (int k = 0; k < 16; ++k) {
        distances[k] = distance_bytes16(blend_reds[k], r) + distance_bytes16(blend_greens[k], g) +
                       distance_bytes16(blend_blues[k], b);
        least = min_bytes16(least, distances[k]);
    }
    // Fold the sixteen lanes down to their least value in every lane.
    least =
        min_bytes16(least, __builtin_shufflevector(least, least, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
    least = min_bytes16(least, __builtin_shufflevector(least, least, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3));
    least = min_bytes16(least, __builtin_shufflevector(least, least, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1));
    least = min_bytes16(least, __builtin_shufflevector(least, least, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0));
    for (int k = 0;; ++k) {
        uint8_t lanes[16];
        store_bytes16(lanes, reinterpret_cast<Bytes16>(distances[k] == least));
        for (int lane = 0; lane < 16; ++lane)
            if (lanes[lane] != 0) return static_cast<uint8_t>(16 * k + lane);
    }
}

uint8_t nearest_remembered(uint8_t red, uint8_t green, uint8_t blue)
{
    const uint32_t key = static_cast<uint32_t>(red) << 12 | static_cast<uint32_t>(green) << 6 | blue;
    const uint8_t bit = static_cast<uint8_t>(1u << (key & 7u));
    if ((nearest_known[key >> 3] & bit) == 0) {
        nearest_found[key] = nearest_in_channels(red, green, blue);
        nearest_known[key >> 3] = static_cast<uint8_t>(nearest_known[key >> 3] | bit);
    }
    return nearest_found[key];
}
#endif

}  // namespace

uint8_t nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* palette)
{
    int best_distance = 255;
    uint8_t best_index = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = palette + 3 * i;
        int d = std::abs(c[0] - red) + std::abs(c[1] - green) + std::abs(c[2] - blue);
        // Strictly less: among equally near entries the lowest index stays.
        if (d < best_distance) {
            best_distance = d;
            best_index = static_cast<uint8_t>(i);
        }
    }
    return best_index;
}

void build_blend_table(const uint8_t* palette)
{
    std::memcpy(blend_palette, palette, palette_bytes);
#if AFTERGLOW_VECTORS
    const bool fast = fast_paths_on && levels_fit_bytes(blend_palette);
    if (fast) {
        split_channels();
        std::memset(nearest_known, 0, sizeof nearest_known);
    }
#endif
    // Three parts of a and one of b (ease), or one of each (blend).
    auto nearest_mix = [&](int a, int b, int a_parts) {
        const uint8_t* ca = blend_palette + 3 * a;
        const uint8_t* cb = blend_palette + 3 * b;
        const int shift = a_parts == 3 ? 2 : 1;
        const uint8_t red = static_cast<uint8_t>((a_parts * ca[0] + cb[0]) >> shift);
        const uint8_t green = static_cast<uint8_t>((a_parts * ca[1] + cb[1]) >> shift);
        const uint8_t blue = static_cast<uint8_t>((a_parts * ca[2] + cb[2]) >> shift);
#if AFTERGLOW_VECTORS
        return fast ? nearest_remembered(red, green, blue) : nearest_colour(red, green, blue, blend_palette);
#else
        return nearest_colour(red, green, blue, blend_palette);
#endif
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = a; b < 256; ++b) {
            const uint8_t i = nearest_mix(a, b, 1);
            blend_table[a << 8 | b] = i;
            blend_table[b << 8 | a] = i;
        }
    }
    if (!reduce_flashing) return;
    // Where a quarter of the way rounds back to h itself, the half mix is
    // taken, so that history never stops short of a steady frame.
    for (int h = 0; h < 256; ++h)
        for (int f = 0; f < 256; ++f) {
            const uint8_t quarter = nearest_mix(h, f, 3);
            ease_table[h << 8 | f] = quarter == h ? blend_table[h << 8 | f] : quarter;
        }
}
