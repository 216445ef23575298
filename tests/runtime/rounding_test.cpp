/*
 * Pins down how doubles become 16-bit and 32-bit integers: the nearest value, ties to even, and
 * the type's lowest value as a marker for whatever doesn't fit, infinities and NaN included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render3d/render3d.h"

TEST(Rounding, NearestWithTiesToEvenAndALowMarkerOutOfRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int16_t as_int16;
        int32_t as_int32;
    };
    // The rounded value decides the range: 32767.4 still gives 32767, but 32767.5 goes to 32768
    // and yields the marker. -32768 can also be a true result, as for -32768.5.
    const Case cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {-0.5, 0, 0},
        {255.4, 255, 255},
        {255.5, 256, 256},
        {32767.4, 32767, 32767},
        {32767.5, -32768, 32768},
        {-32768.5, -32768, -32768},
        {-32769.0, -32768, -32769},
        {2147483647.4, -32768, 2147483647},
        {2147483647.5, -32768, std::numeric_limits<int32_t>::min()},
        {-2147483648.5, -32768, std::numeric_limits<int32_t>::min()},
        {1e300, -32768, std::numeric_limits<int32_t>::min()},
        {inf, -32768, std::numeric_limits<int32_t>::min()},
        {-inf, -32768, std::numeric_limits<int32_t>::min()},
        {nan, -32768, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_to_int16(c.value), c.as_int16) << c.value;
        EXPECT_EQ(round_to_int32(c.value), c.as_int32) << c.value;
    }
}
