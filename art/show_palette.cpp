// The show's palette: eight banks of 32 entries, each rising from black
// through its hue to white. Bank 0 is grey-violet (glows, pictures, lines,
// the polygon inset), bank 1 fire (the emblem, the full-screen polygon),
// then rose, azure, green, amber, ice (the polygon window) and coral. The
// emboss relief climbs banks 0 to 3 in turn: violet, fire, rose, azure.
#include "art/art.h"

namespace {

struct Hue {
    double r, g, b;
};

// Each bank's colour at full strength. A glow's faint disc of glare sits
// on the bank's first few entries, so those already carry the hue; the hue
// is full by a quarter of the way up, pales slowly, and only the top three
// entries, where many sprites' cores meet, go on to white.
const Hue bank_hues[8] = {
    {0.70, 0.56, 1.00},  // grey-violet
    {0.00, 0.00, 0.00},  // fire: its own keys below
    {1.00, 0.48, 0.76},  // rose
    {0.34, 0.70, 1.00},  // azure
    {0.30, 0.92, 0.36},  // green
    {1.00, 0.68, 0.12},  // amber
    {0.36, 0.88, 1.00},  // ice
    {1.00, 0.58, 0.42},  // coral
};

std::vector<RampKey> hue_keys(const Hue& h)
{
    auto scaled = [&h](double t, double k) { return RampKey{t, k * h.r, k * h.g, k * h.b}; };
    auto towards_white = [&h](double t, double w) {
        return RampKey{t, h.r + (1.0 - h.r) * w, h.g + (1.0 - h.g) * w, h.b + (1.0 - h.b) * w};
    };
    return {{0.0, 0.0, 0.0, 0.0},
            scaled(0.1, 0.85),
            towards_white(0.25, 0.0),
            towards_white(0.9, 0.3),
            {1.0, 1.0, 1.0, 1.0}};
}

// Fire climbs from deep red through orange to yellow before it whitens.
const std::vector<RampKey> fire_keys = {{0.0, 0.0, 0.0, 0.0},     {0.10, 0.50, 0.04, 0.00}, {0.25, 0.86, 0.20, 0.02},
                                        {0.50, 1.00, 0.54, 0.05}, {0.90, 1.00, 0.82, 0.30}, {1.0, 1.0, 1.0, 1.0}};

}  // namespace

Bytes make_show_palette()
{
    Bytes palette(768, 0);
    for (int bank = 0; bank < 8; ++bank)
        write_ramp(palette, bank * 32, 32, bank == 1 ? fire_keys : hue_keys(bank_hues[bank]));
    return palette;
}
