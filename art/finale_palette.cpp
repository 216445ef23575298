// The finale's palette: entries 0..63 a grey ramp and 64..127 a blue-cyan
// ramp for the logo, 128..159 the band from black through red and yellow to
// white in which the lifted clouds glow, 160..255 white.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

uint8_t level(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 63.0), 0L, 63L)); }

void set(Bytes& p, int entry, double r, double g, double b)
{
    p[entry * 3] = level(r);
    p[entry * 3 + 1] = level(g);
    p[entry * 3 + 2] = level(b);
}

}  // namespace

Bytes make_finale_palette()
{
    Bytes palette(768, 0);
    for (int i = 0; i < 64; ++i) {
        double t = i / 63.0;
        set(palette, i, t, t, t * 0.96 + 0.04 * std::sqrt(t));
    }
    for (int i = 0; i < 64; ++i) {
        double t = i / 63.0;
        set(palette, 64 + i, 0.15 * t + 0.85 * t * t, 0.25 + 0.75 * t, 0.45 + 0.55 * std::sqrt(t));
    }
    for (int i = 0; i < 32; ++i) {
        double t = i / 31.0;
        set(palette, 128 + i, std::min(1.0, t * 2.0), std::clamp((t - 0.35) * 2.0, 0.0, 1.0),
            std::clamp((t - 0.8) * 5.0, 0.0, 1.0));
    }
    std::fill_n(&palette[128 * 3], 3, 0);
    for (int i = 160; i < 256; ++i) {
        set(palette, i, 1.0, 1.0, 1.0);
    }
    return palette;
}
