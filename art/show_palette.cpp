// The show's palette: eight banks of 32 entries, each rising from black
// through its hue to white. Bank 0 is grey-violet (glows, pictures, lines,
// the polygon inset), bank 1 fire (the emblem, the full-screen polygon),
// then rose, azure, green, amber, ice (the polygon window) and coral. The
// emboss relief climbs banks 0 to 3 in turn: violet, fire, rose, azure.
#include "art/art.h"

namespace {

// Every ramp starts black and ends white; the keys between set its hue.
// Each key is brighter than the one before, so the ramps never darken.
const std::vector<RampKey> bank_keys[8] = {
    {{0.25, 0.15, 0.11, 0.28}, {0.55, 0.47, 0.41, 0.62}, {0.80, 0.75, 0.71, 0.88}},  // grey-violet
    {{0.20, 0.42, 0.03, 0.00}, {0.40, 0.86, 0.16, 0.02}, {0.60, 1.00, 0.50, 0.06}, {0.80, 1.00, 0.84, 0.30}},  // fire
    {{0.25, 0.34, 0.05, 0.22}, {0.50, 0.76, 0.20, 0.52}, {0.75, 0.98, 0.56, 0.80}},  // rose
    {{0.25, 0.04, 0.09, 0.36}, {0.50, 0.12, 0.40, 0.86}, {0.75, 0.52, 0.78, 1.00}},  // azure
    {{0.25, 0.04, 0.24, 0.06}, {0.50, 0.20, 0.62, 0.22}, {0.75, 0.62, 0.92, 0.55}},  // green
    {{0.25, 0.30, 0.15, 0.02}, {0.50, 0.76, 0.46, 0.06}, {0.75, 1.00, 0.80, 0.42}},  // amber
    {{0.25, 0.00, 0.17, 0.28}, {0.50, 0.10, 0.56, 0.74}, {0.75, 0.56, 0.90, 0.98}},  // ice
    {{0.25, 0.36, 0.07, 0.05}, {0.50, 0.86, 0.32, 0.24}, {0.75, 1.00, 0.66, 0.56}},  // coral
};

}  // namespace

Bytes make_show_palette()
{
    Bytes palette(768, 0);
    for (int bank = 0; bank < 8; ++bank) {
        std::vector<RampKey> keys = {{0.0, 0.0, 0.0, 0.0}};
        keys.insert(keys.end(), bank_keys[bank].begin(), bank_keys[bank].end());
        keys.push_back({1.0, 1.0, 1.0, 1.0});
        write_ramp(palette, bank * 32, 32, keys);
    }
    return palette;
}
