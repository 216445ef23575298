// The flash analysis on made-up sequences: whole-screen and corner flashes
// above and below three a second, a bar sweeping across, slow ramps,
// flicker that stays bright, a square too small to count, and red flashes
// the luminance alone lets pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "viewers/flash_analysis.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr double frames_per_second = 25175000.0 / (800 * 449);

struct Rgb {
    uint8_t r, g, b;
};

// What a pixel shows at show time `s`.
using Sequence = std::function<Rgb(int x, int y, double s)>;

// Three seconds of the sequence at the retrace rate, as one order.
OrderFlashes analyse(const Sequence& sequence)
{
    FlashAnalysis analysis;
    std::vector<uint8_t> rgb(width * height * 3);
    for (int f = 0; f < 3 * 70; ++f) {
        const double s = f / frames_per_second;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = sequence(x, y, s);
                uint8_t* p = &rgb[3 * (y * width + x)];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        analysis.add_frame(rgb.data(), s * 1000.0, 0x0200);
    }
    const std::vector<OrderFlashes> orders = analysis.orders();
    EXPECT_EQ(orders.size(), 1u);
    return orders.empty() ? OrderFlashes{} : orders[0];
}

// On for the first half of every period of a `hertz` square wave.
bool on(double s, double hertz) { return std::fmod(s * hertz, 1.0) < 0.5; }

Rgb grey(double level)
{
    const uint8_t v = static_cast<uint8_t>(std::lround(255 * level));
    return {v, v, v};
}

Rgb square(bool lit, Rgb light, Rgb dark) { return lit ? light : dark; }

constexpr Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, dim_red{200, 0, 0};

struct Case {
    const char* name;
    Sequence sequence;
    bool general_passes, red_passes;
};

}  // namespace

TEST(FlashAnalysis, MadeUpSequencesPassOrFailAsTheirFlashesDo)
{
    const Case cases[] = {
        {"the whole screen at 4 Hz", [](int, int, double s) { return square(on(s, 4), white, black); }, false, true},
        {"the whole screen at 2 Hz", [](int, int, double s) { return square(on(s, 2), white, black); }, true, true},
        {"a bar 32 pixels wide sweeping across at 8 pixels a frame",
         [](int x, int, double s) {
             const int left = static_cast<int>(std::lround(s * frames_per_second)) * 8 % width;
             return square((x - left + width) % width < 32, white, black);
         },
         true, true},
        {"a 5 Hz square over the top-left quarter",
         [](int x, int y, double s) { return square(x < 160 && y < 100 && on(s, 5), white, black); }, false, true},
        {"a 4 Hz square of 40 x 40 pixels, under a quarter of any area",
         [](int x, int y, double s) { return square(x < 40 && y < 40 && on(s, 4), white, black); }, true, true},
        {"the whole screen ramping between black and white 4 times a second",
         [](int, int, double s) { return grey(std::fabs(2 * std::fmod(s * 4, 1.0) - 1)); }, false, true},
        {"the whole screen ramping between black and white once a second",
         [](int, int, double s) { return grey(std::fabs(2 * std::fmod(s, 1.0) - 1)); }, true, true},
        {"white flickering to a bright grey at 5 Hz",
         [](int, int, double s) { return square(on(s, 5), white, grey(0.93)); }, true, true},
        {"a 4 Hz red square over the top-left quarter",
         [](int x, int y, double s) { return square(x < 160 && y < 100 && on(s, 4), red, black); }, false, false},
        {"a 4 Hz square from dim to full red, too little luminance for the general rule",
         [](int x, int y, double s) { return x < 160 && y < 100 ? square(on(s, 4), red, dim_red) : black; }, true,
         false},
    };
    for (const Case& c : cases) {
        const OrderFlashes o = analyse(c.sequence);
        EXPECT_EQ(flash_peak_passes(o.general), c.general_passes)
            << c.name << ": " << o.general.transitions << " transitions in a second";
        EXPECT_EQ(flash_peak_passes(o.red), c.red_passes)
            << c.name << ": " << o.red.transitions << " red transitions in a second";
    }
}

TEST(FlashAnalysis, APeakSaysWhereItsSecondBegan)
{
    // Black for half a second, then the whole screen at 4 Hz: eight
    // transitions a second, the first as the white comes.
    const OrderFlashes o = analyse([](int, int, double s) { return square(s >= 0.5 && on(s - 0.5, 4), white, black); });
    EXPECT_EQ(o.label, "2");
    EXPECT_GE(o.general.transitions, 8);
    EXPECT_LE(o.general.transitions, 9);
    EXPECT_EQ(o.general.position, 0x0200);
    EXPECT_NEAR(o.general.ms, 500.0, 1000.0 / frames_per_second + 1e-9);
    EXPECT_EQ(o.red.transitions, 0);
}
