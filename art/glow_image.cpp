// The glow sprite's texture: a point of light whose brightness falls from
// 31 at the centre to nothing at 70 % of the way to the texture's edges, in
// eight terraces. Writes the 256 x 256 texture; reads nothing.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

constexpr double reach = 0.7;  // where the light ends, as a fraction of the sprite's half width
// The light's fall: (1 - r^2)^12 of the distance r from the centre over
// the reach, a small bright core in a wide, faint halo, so that clouds of
// many sprites sum into light and go white only where many cores meet.
constexpr double fall_power = 12.0;
// The levels the fall is held at. The emboss filter sees only where the
// level changes, and sees each step as its height: steps of 2 to 5 give the
// relief four or more shades of one bank, and the additive scenes a glow
// that brightens towards its core in steps a viewer reads as light.
constexpr int terraces[] = {2, 5, 9, 14, 19, 24, 28, 31};

}  // namespace

Bytes make_glow_image()
{
    Bytes texture(65536, 0);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            // Sprites sample texels 0..254 in each direction, so the light
            // is centred between texels 127 and 128.
            double r = std::hypot(u - 127.5, v - 127.5) / 127.5 / reach;
            double light = r >= 1.0 ? 0.0 : 31.0 * std::pow(1.0 - r * r, fall_power);
            // Each texel takes the highest terrace its light rounds up to,
            // so the centre's 31 is reached.
            int level = 0;
            for (int t : terraces) {
                if (light + 0.5 >= t) level = t;
            }
            texture[v * 256 + u] = static_cast<uint8_t>(level);
        }
    }
    return texture;
}
