// The glow sprite's texture: a point of light in ten round terraces, 31 in
// a small core falling to nothing at 38 % of the way to the texture's
// edges. Writes the 256 x 256 texture; reads nothing.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

// How much each terrace, from the outermost inwards, rises above the one
// outside it. The emboss filter sees each step as its height, four times
// over: no two neighbouring steps add up to more than 7, so a pixel that
// crosses two terraces at once still shows in bank 0, and steps of 2 to 5
// give the relief shades of 8 to 20 with the 4s, on the longest edges,
// putting its median at 16.
constexpr int steps[] = {4, 2, 5, 2, 3, 4, 3, 4, 3, 1};
constexpr int terrace_count = sizeof steps / sizeof steps[0];
constexpr double reach = 0.38;  // the outermost terrace's radius, as a fraction of the half width
constexpr double core = 0.015;  // the radius of the 31 at the centre
// The terraces' edges close in on the core as (1 - k / 9)^3 for terrace
// k from the outside, so the light gathers towards the centre: a faint
// wide halo and a small bright core, and clouds of many sprites sum into
// light that whitens only where many cores meet.
constexpr double gathering = 3.0;
// No terrace is narrower than a texel, so that the texture never steps by
// two inner terraces (more than 7) between neighbouring texels.
constexpr double texel = 1.0 / 127.5;

}  // namespace

Bytes make_glow_image()
{
    double radius[terrace_count];
    int level[terrace_count];
    for (int k = 0, sum = 0; k < terrace_count; ++k) {
        sum += steps[k];
        level[k] = sum;
        radius[k] = core + (reach - core) * std::pow(1.0 - k / double(terrace_count - 1), gathering);
    }
    for (int k = terrace_count - 2; k >= 0; --k) radius[k] = std::max(radius[k], radius[k + 1] + texel);
    Bytes texture(65536, 0);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            // Sprites sample texels 0..254 in each direction, so the light
            // is centred between texels 127 and 128.
            double r = std::hypot(u - 127.5, v - 127.5) / 127.5;
            int value = 0;
            for (int k = 0; k < terrace_count && r < radius[k]; ++k) value = level[k];
            texture[v * 256 + u] = static_cast<uint8_t>(value);
        }
    }
    return texture;
}
