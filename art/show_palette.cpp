// The show's palette: eight banks of 32 entries, each rising from black
// through its hue to white. Bank 0 is grey-violet (glows, pictures, lines),
// bank 1 red to yellow (the emblem, the backdrop's warm bank), the others
// green, blue, magenta, teal, gold and ice.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

struct Hue {
    double r, g, b;  // the bank's colour at two thirds of its ramp, 0..1
};

constexpr Hue bank_hues[8] = {
    {0.62, 0.55, 0.78},  // grey-violet
    {1.00, 0.30, 0.00},  // red; the ramp turns it yellow before white
    {0.25, 0.85, 0.30},  // green
    {0.20, 0.40, 1.00},  // blue
    {0.90, 0.25, 0.80},  // magenta
    {0.10, 0.75, 0.70},  // teal
    {1.00, 0.70, 0.15},  // gold
    {0.55, 0.75, 1.00},  // ice
};

uint8_t level(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 63.0), 0L, 63L)); }

}  // namespace

Bytes make_show_palette()
{
    Bytes palette(768, 0);
    for (int bank = 0; bank < 8; ++bank) {
        const Hue& hue = bank_hues[bank];
        for (int i = 0; i < 32; ++i) {
            double t = i / 31.0;
            double r, g, b;
            if (bank == 1) {
                // Fire: red first, then green joins for orange and yellow,
                // blue last for the white-hot top.
                r = std::min(1.0, t * 2.2);
                g = std::clamp((t - 0.25) * 1.6, 0.0, 1.0);
                b = std::clamp((t - 0.75) * 4.0, 0.0, 1.0);
            } else {
                // Up to the hue by two thirds of the ramp, then towards white.
                double rise = std::min(1.0, t / 0.67);
                double white = std::clamp((t - 0.67) / 0.33, 0.0, 1.0);
                r = hue.r * rise + (1.0 - hue.r) * white;
                g = hue.g * rise + (1.0 - hue.g) * white;
                b = hue.b * rise + (1.0 - hue.b) * white;
            }
            uint8_t* entry = &palette[(bank * 32 + i) * 3];
            entry[0] = level(r);
            entry[1] = level(g);
            entry[2] = level(b);
        }
        // The ends are exact: effects rely on 0 being black and 31 white.
        std::fill_n(&palette[bank * 32 * 3], 3, 0);
        std::fill_n(&palette[(bank * 32 + 31) * 3], 3, 63);
    }
    return palette;
}
