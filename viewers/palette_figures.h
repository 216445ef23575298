// How a palette reads as light: the relative luminance of its entries and,
// bank by bank, how steadily they brighten and how many of the motion
// blur's mixes of two entries stay in the bank they came from.
#pragma once

#include <cstdint>

// Relative luminance 0..1 of a DAC colour as the display shows it: each
// 6-bit level widened to 8 bits, decoded from sRGB to linear light, and
// weighted as Rec. 709 weighs red, green and blue.
double relative_luminance(uint8_t red, uint8_t green, uint8_t blue);

// The linear red share R / (R + G + B) and the saturated-red value of a DAC
// colour: (R - G - B) * 320 in linear light where that share is at least
// 0.8, else 0.
double saturated_red(uint8_t red, uint8_t green, uint8_t blue);

struct BankFigures {
    // The least ratio of an entry's luminance to the one before it, over
    // entries 2..30.
    double least_rise;
    // The share of the bank's pairs of entries (black and each entry with
    // itself included) whose blend_table mix has the colour of one of the
    // bank's own entries.
    double mixes_at_home;
};

// The figures of bank `bank` (entries 32 * bank .. 32 * bank + 31) of a
// 768-byte palette, its mixes read from `blend`, a 256 x 256 table built
// from that palette.
BankFigures bank_figures(const uint8_t* palette, const uint8_t* blend, int bank);
