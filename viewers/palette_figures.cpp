// Palette figures for the art viewers and the art tests: luminance as the
// display shows a DAC colour, and each bank's rise and motion-blur mixes.
// Reads a palette and its blend table; writes nothing.
#include "viewers/palette_figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dac_colours.h"

namespace {

double linear_light(uint8_t level)
{
    double s = dac_to_8bit(level) / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

bool same_colour(const uint8_t* palette, int a, int b) { return std::memcmp(palette + 3 * a, palette + 3 * b, 3) == 0; }

}  // namespace

double relative_luminance(uint8_t red, uint8_t green, uint8_t blue)
{
    return 0.2126 * linear_light(red) + 0.7152 * linear_light(green) + 0.0722 * linear_light(blue);
}

double saturated_red(uint8_t red, uint8_t green, uint8_t blue)
{
    double r = linear_light(red), g = linear_light(green), b = linear_light(blue);
    if (r + g + b <= 0.0 || r / (r + g + b) < 0.8) return 0.0;
    return (r - g - b) * 320.0;
}

BankFigures bank_figures(const uint8_t* palette, const uint8_t* blend, int bank)
{
    const int first = bank * 32;
    auto luminance = [palette](int e) {
        return relative_luminance(palette[3 * e], palette[3 * e + 1], palette[3 * e + 2]);
    };
    BankFigures figures{1e9, 0.0};
    for (int e = first + 2; e <= first + 30; ++e) {
        double below = luminance(e - 1);
        figures.least_rise = std::min(figures.least_rise, below > 0.0 ? luminance(e) / below : 1e9);
    }
    int pairs = 0, at_home = 0;
    for (int a = first; a < first + 32; ++a) {
        for (int b = a; b < first + 32; ++b) {
            int mix = blend[a * 256 + b];
            bool home = false;
            for (int e = first; e < first + 32 && !home; ++e) home = same_colour(palette, mix, e);
            ++pairs;
            at_home += home;
        }
    }
    figures.mixes_at_home = double(at_home) / pairs;
    return figures;
}
