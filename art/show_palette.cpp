// The show's palette: eight banks of 32 entries, each rising from black
// through its hue to white. Bank 0 is grey-violet (glows, pictures, lines,
// the polygon inset, the emboss relief), bank 1 fire (the emblem, the
// full-screen polygon), then rose (the static drawing), azure, green, teal,
// ice (the polygon window) and lime. The backdrop lays fire, teal, azure,
// rose and ice.
#include "art/art.h"

namespace {

struct Hue {
    double r, g, b;
};

// Every bank brightens steadily as light does: from black it climbs
// through a dark and a full version of its hue, pales a little towards
// the top, and only its last entry is white. The keys were searched so
// that the motion blur's mix of two entries of a bank is nearly always the
// colour of an entry of the same bank, trails fading in their own hue, and
// that every grey a white core fades through is nearest to grey-violet.
constexpr double dark_key = 0.45, full_key = 0.75, pale_key = 0.92;

struct BankKeys {
    Hue dark, full, pale;
};

const BankKeys bank_keys[8] = {
    {{0.441, 0.338, 0.647}, {0.557, 0.558, 0.916}, {0.878, 0.765, 0.965}},  // grey-violet
    {{0.602, 0.407, 0.121}, {0.855, 0.572, 0.052}, {0.878, 0.726, 0.414}},  // fire: embers, orange, yellow
    {{0.419, 0.108, 0.404}, {0.792, 0.362, 0.793}, {0.982, 0.735, 0.874}},  // rose
    {{0.249, 0.442, 0.641}, {0.490, 0.606, 0.912}, {0.599, 0.785, 1.000}},  // azure
    {{0.077, 0.519, 0.000}, {0.222, 0.682, 0.221}, {0.597, 1.000, 0.444}},  // green
    {{0.010, 0.575, 0.319}, {0.222, 0.717, 0.433}, {0.418, 1.000, 0.728}},  // teal
    {{0.136, 0.518, 0.556}, {0.289, 0.825, 0.877}, {0.233, 1.000, 0.946}},  // ice
    {{0.461, 0.479, 0.000}, {0.541, 0.771, 0.173}, {0.728, 0.872, 0.361}},  // lime
};

std::vector<RampKey> ramp_keys(const BankKeys& k)
{
    return {{0.0, 0.0, 0.0, 0.0},
            {dark_key, k.dark.r, k.dark.g, k.dark.b},
            {full_key, k.full.r, k.full.g, k.full.b},
            {pale_key, k.pale.r, k.pale.g, k.pale.b},
            {1.0, 1.0, 1.0, 1.0}};
}

}  // namespace

Bytes make_show_palette()
{
    Bytes palette(768, 0);
    for (int bank = 0; bank < 8; ++bank) write_ramp(palette, bank * 32, 32, ramp_keys(bank_keys[bank]));
    return palette;
}

std::vector<RampKey> fire_ramp_keys() { return ramp_keys(bank_keys[1]); }
