// The glow sprite's texture: a soft round blob of light, 31 at the centre
// and falling smoothly to 0 well inside the edges of the 256 x 256 texture,
// so that every sprite is round and no sprite shows a square or a corner.
#include <algorithm>
#include <cmath>

#include "art/art.h"

Bytes make_glow_image()
{
    Bytes texture(65536, 0);
    // Sprites sample texels 0..254 in each direction, so the blob is
    // centred between texels 127 and 128. The light is gone by 78% of the
    // way to the edge, and its fall has no kink: a bright core held by a
    // long soft skirt.
    constexpr double reach = 0.78 * 127.5;
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            double s = std::hypot(u - 127.5, v - 127.5) / reach;
            double light = 0.0;
            if (s < 1.0) {
                double skirt = 1.0 - s * s;
                light = 0.5 * std::pow(skirt, 4.0) + 0.5 * std::pow(skirt, 1.5);
            }
            texture[v * 256 + u] = static_cast<uint8_t>(std::lround(31.0 * light));
        }
    }
    return texture;
}
