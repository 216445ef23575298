/*
 * Calls the tick routine and the pulse updates by hand and checks the values they leave in shared
 * state. The on_tick tests set the count, the scroll or an object's fields, then tick and read the
 * results back. The pulse schedules follow the music position, with the order in its high byte and
 * the row in its low byte. The last test checks the sine table, in which 4096 steps make a full
 * turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

int16_t angle(const uint8_t* object, size_t field) { return object_field<int16_t>(object, field); }
float position(const uint8_t* object, size_t field) { return object_field<float>(object, field); }

constexpr size_t first = offsetof(Object3D, first_angle);
constexpr size_t second = offsetof(Object3D, second_angle);
constexpr size_t third = offsetof(Object3D, third_angle);
constexpr size_t x = offsetof(Object3D, position_x);
constexpr size_t z = offsetof(Object3D, position_z);

class OnTick : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_show_assets();
        // These globals outlive a test, so each test of the fixture starts them from zero.
        music_pos = 0;
        tick_count = 0;
        tunnel_scroll = 0;
    }
};

}  // namespace

TEST_F(OnTick, RocksThePolygonObjectFromTheTickCount)
{
    on_tick();
    EXPECT_EQ(angle(poly_object, first), 750);
    EXPECT_EQ(angle(poly_object, third), 550);
    EXPECT_EQ(position(poly_object, z), 2000.0f);
    EXPECT_EQ(tick_count, 1u);

    tick_count = 64;
    // The angles use the count before this tick adds one: 64 x 32 = 2048 is half a turn and 64 x 8
    // = 512 an eighth. A count of 65 would already give -749.
    on_tick();
    EXPECT_EQ(angle(poly_object, first), -750);  // cos(2048) = -1
    EXPECT_EQ(angle(poly_object, third), 389);   // 550 x cos(512) = 388.9
    EXPECT_EQ(tick_count, 65u);

    tick_count = 0xFFFFFFFF;
    on_tick();
    EXPECT_EQ(tick_count, 0u) << "the count wraps";
}

TEST_F(OnTick, TurnsTheCloudsWithWrappingAngles)
{
    set_object_field<int16_t>(cloud_a, second, 32766);
    set_object_field<int16_t>(cloud_a, third, -1);
    set_object_field<int16_t>(cloud_a, first, 10);
    // The steps are 5, 2 and 1, in 16 bits: 32766 + 5 = 32771 wraps to 32771 - 65536 = -32765.
    on_tick();
    EXPECT_EQ(angle(cloud_a, second), -32765);
    EXPECT_EQ(angle(cloud_a, third), 1);
    EXPECT_EQ(angle(cloud_a, first), 11);
    EXPECT_EQ(position(cloud_a, z), 500.0f);
    EXPECT_EQ(position(cloud_b, z), 500.0f);
}

TEST_F(OnTick, PutsTheTwinCloudsBackWhateverASceneDid)
{
    for (uint8_t* cloud : {cloud_c, cloud_d}) {
        set_object_field<int16_t>(cloud, third, 99);
        set_object_field<float>(cloud, x, -3.0f);
        set_object_field<float>(cloud, z, 1.0f);
    }
    // The first angles turn on from where they are, so they are compared with their old values;
    // the other three fields are set anew by the tick.
    int16_t c_first = angle(cloud_c, first), d_first = angle(cloud_d, first);
    on_tick();
    for (uint8_t* cloud : {cloud_c, cloud_d}) {
        EXPECT_EQ(angle(cloud, third), 512);
        EXPECT_EQ(position(cloud, x), 50.0f);
        EXPECT_EQ(position(cloud, z), 420.0f);
    }
    EXPECT_EQ(angle(cloud_c, first), c_first + 5);
    EXPECT_EQ(angle(cloud_d, first), d_first + 7);
}

TEST_F(OnTick, ScrollsTheTunnelByItsHighByteOnly)
{
    tunnel_scroll = 0xFE00;
    on_tick();
    EXPECT_EQ(tunnel_scroll, 0xFF00);
    on_tick();
    EXPECT_EQ(tunnel_scroll, 0x0000) << "the high byte wraps without touching the low byte";
    // Each tick adds 0x0100, so 256 ticks bring the 16 bits round to the same value.
    for (int i = 0; i < 256; ++i) on_tick();
    EXPECT_EQ(tunnel_scroll, 0x0000);
}

TEST(PulseSchedules, FollowTheOrdersAndRows)
{
    struct Case {
        uint16_t position;
        int32_t scale_a_before, scale_a, on_a;
        int32_t scale_b_before, scale_b, on_b;
    };
    // At 0x0306 A jumps from 100 to 768 on row 6 instead of shrinking to 80. An idle pulse keeps
    // its scale and has its flag at 0.
    const Case cases[] = {
        {0x0000, 500, 500, 0, 100, 140, 1},                                    // order 0: A idle, B grows
        {0x0104, 500, 500, 0, 100, 1, 1},                                      // row 4: B restarts from a point
        {0x0203, 500, 480, 1, 100, 140, 1},                                    // A shrinks by 20
        {0x0208, 500, 768, 1, 100, 140, 1},                                    // row 8 = 0 mod 8: A snaps back
        {0x0306, 100, 768, 1, 100, 140, 1}, {0x0404, 500, 500, 0, 100, 1, 1},  // order 4: A idle
        {0x0507, -40, -60, 1, 100, 1, 1},                                      // no lower limit; row 7: B restarts
        {0x091C, 500, 768, 1, 100, 1, 1},                                      // row 28: 4 mod 8, 12 mod 16
        {0x0A0C, 500, 768, 1, 100, 100, 0},                                    // order 10: B idle, A active
        {0x0B00, 500, 500, 0, 100, 100, 0},                                    // finale: both idle
        {0x0D00, 500, 500, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        music_pos = c.position;
        pulse_scale_a = c.scale_a_before;
        pulse_scale_b = c.scale_b_before;
        update_pulse_a();
        update_pulse_b();
        EXPECT_EQ(pulse_scale_a, c.scale_a) << std::hex << c.position;
        EXPECT_EQ(pulse_on_a, c.on_a) << std::hex << c.position;
        EXPECT_EQ(pulse_scale_b, c.scale_b) << std::hex << c.position;
        EXPECT_EQ(pulse_on_b, c.on_b) << std::hex << c.position;
    }
}

TEST(SineTable, HoldsExactQuarterTurns)
{
    build_sine_table();
    EXPECT_EQ(sine_table[0], 0.0f);
    EXPECT_EQ(sine_table[1024], 1.0f);
    EXPECT_EQ(sine_table[3072], -1.0f);
    // The sine of pi as a double is about 1.2e-16, not 0; working from a float pi would miss by
    // about 9e-8 and fail.
    EXPECT_LT(std::abs(sine_table[2048]), 1e-15f);
    EXPECT_EQ(sine_table[512], static_cast<float>(std::sqrt(0.5)));
    // Angles outside 0 to 4095 wrap: -1 reads entry 4095, and 4096 is a full turn.
    EXPECT_EQ(sine_of(-1), sine_table[4095]);
    EXPECT_EQ(cosine_of(4096), 1.0f);
}
