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
// through a dark and a full version of its hue, pales towards the top, and
// only its last entry is white. Each key has its place in the bank (0 is
// entry 0, 1 entry 31). The keys were searched so that the motion blur's
// mix of two entries of a bank is the colour of an entry of the same bank
// for at least 99 % of the bank's pairs, trails fading in their own hue;
// that the mixes of grey-violet with fire, rose and ice, which the show
// draws side by side, mostly land in one of the two; and that every grey a
// white core fades through is nearest to grey-violet.
struct BankKeys {
    double dark_at, full_at, pale_at;
    Hue dark, full, pale;
};

const BankKeys bank_keys[8] = {
    {0.450, 0.861, 0.950, {0.365, 0.322, 0.662}, {0.603, 0.543, 0.987}, {0.707, 0.569, 1.000}},  // grey-violet
    {0.322, 0.890, 0.922, {0.430, 0.324, 0.170}, {0.934, 0.699, 0.230}, {0.983, 0.742, 0.323}},  // fire
    {0.167, 0.928, 0.964, {0.494, 0.000, 0.379}, {0.987, 0.341, 0.850}, {1.000, 0.544, 0.855}},  // rose
    {0.443, 0.845, 0.953, {0.222, 0.463, 0.639}, {0.398, 0.697, 0.899}, {0.501, 0.775, 1.000}},  // azure
    {0.260, 0.629, 0.942, {0.077, 0.420, 0.033}, {0.350, 0.693, 0.265}, {0.572, 1.000, 0.559}},  // green
    {0.189, 0.751, 0.948, {0.008, 0.402, 0.240}, {0.226, 0.680, 0.404}, {0.495, 1.000, 0.738}},  // teal
    {0.436, 0.721, 0.919, {0.131, 0.502, 0.543}, {0.256, 0.724, 0.690}, {0.552, 0.923, 0.895}},  // ice
    {0.235, 0.724, 0.918, {0.261, 0.336, 0.026}, {0.602, 0.705, 0.200}, {0.794, 1.000, 0.365}},  // lime
};

std::vector<RampKey> ramp_keys(const BankKeys& k)
{
    return {{0.0, 0.0, 0.0, 0.0},
            {k.dark_at, k.dark.r, k.dark.g, k.dark.b},
            {k.full_at, k.full.r, k.full.g, k.full.b},
            {k.pale_at, k.pale.r, k.pale.g, k.pale.b},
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
