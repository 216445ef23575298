// The motion-blur mix: for every pair of palette indices, the index whose
// colour is nearest to their channel-wise average, from a private copy of
// the palette. Reads the palette once; writes `blend_table`.
#include <cstdlib>
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"

namespace {

uint8_t blend_palette[palette_bytes];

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
    for (int a = 0; a < 256; ++a) {
        for (int b = a; b < 256; ++b) {
            const uint8_t* ca = blend_palette + 3 * a;
            const uint8_t* cb = blend_palette + 3 * b;
            uint8_t i = nearest_colour(static_cast<uint8_t>((ca[0] + cb[0]) >> 1), static_cast<uint8_t>((ca[1] + cb[1]) >> 1),
                                       static_cast<uint8_t>((ca[2] + cb[2]) >> 1), blend_palette);
            blend_table[a << 8 | b] = i;
            blend_table[b << 8 | a] = i;
        }
    }
}
