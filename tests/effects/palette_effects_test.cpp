/*
 * Checks the pulse of the fire band against hand-computed levels, and the fade against what the
 * pulse uploaded, reading both back from the palette buffers and the host's DAC.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/host.h"
#include "show/show.h"
#include "tests/support/test_host.h"

TEST(PalettePulse, BreathesTheFireBandOnly)
{
    load_show_assets();
    // The band scale s for tick counts, read back through a band byte of 63.
    struct Case {
        uint32_t ticks;
        uint32_t s;
    };
    // One cycle lasts 128 ticks, from 62 down to 42 at tick 64 and back up; 0x08000000 is a
    // multiple of 128, so it must repeat tick 0. At s = 42 a byte of 63 becomes 2646 >> 6 = 41.
    const Case cases[] = {{0, 62}, {7, 61}, {31, 52}, {32, 52}, {64, 42}, {96, 52}, {128, 62}, {0x08000000u, 62}};
    std::memcpy(finale_palette + 128 * 3, std::vector<uint8_t>(96, 63).data(), 96);
    for (const Case& c : cases) {
        tick_count = c.ticks;
        pulse_palette();
        for (int n = 384; n < 480; ++n) ASSERT_EQ(pulsed_palette[n], (63 * c.s) >> 6) << c.ticks;
        EXPECT_EQ(std::memcmp(pulsed_palette, finale_palette, 384), 0);
        EXPECT_EQ(std::memcmp(pulsed_palette + 480, finale_palette + 480, 288), 0);
    }
}

TEST(PaletteFade, ScalesEveryLevelAndUploadsAfterARetrace)
{
    load_show_assets();
    tick_count = 5;
    fade_palette(64);
    show_pulse_palette();
    std::vector<uint8_t> pulsed(host_dac(), host_dac() + 768);
    fade_palette(64);
    EXPECT_EQ(std::vector<uint8_t>(host_dac(), host_dac() + 768), pulsed);
    EXPECT_EQ(host_now() % retrace_period, retrace_length) << "uploaded at the end of a retrace";
    // A scale of 64 leaves the levels as they are, so 1 takes even a level of 63 to 63 >> 6 = 0,
    // and 32 below takes it to 31.
    fade_palette(1);
    for (int n = 0; n < 768; ++n) EXPECT_EQ(host_dac()[n], 0) << n;
    fade_palette(32);
    for (int n = 0; n < 768; ++n) EXPECT_EQ(work_palette[n], pulsed[n] / 2) << n;
}
