// The glow sprite's texture: a soft round blob of light, 31 at the centre
// and falling smoothly to 0 at the rim of the 256 x 256 texture.
#include <algorithm>
#include <cmath>

#include "art/art.h"

Bytes make_glow_image()
{
    Bytes texture(65536, 0);
    // Sprites sample texels 0..254 in each direction, so the blob is
    // centred between texels 127 and 128.
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            double dx = (u - 127.5) / 127.5, dy = (v - 127.5) / 127.5;
            double r = std::sqrt(dx * dx + dy * dy);
            double fall = std::max(0.0, 1.0 - r);
            double light = fall * fall * (3.0 - 2.0 * fall);
            texture[v * 256 + u] = static_cast<uint8_t>(std::lround(31.0 * light));
        }
    }
    // The top-left texel carries 26: a sprite shrunk to one pixel still
    // shows as a bright dot instead of vanishing.
    texture[0] = 26;
    return texture;
}
