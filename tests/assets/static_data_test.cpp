// The initialised tables and variables of the static data: the star dots,
// the static line drawing, the viewport, the distances, the work palette.
#include <gtest/gtest.h>

#include <set>

#include "assets/assets.h"
#include "runtime/show_state.h"

namespace {

// Checks the static tables against known values and against properties of the whole table, reading
// them in place. A star dot is three bytes, a 16-bit index with its low byte first and then a
// colour: 45 33 15 in hex gives index 0x3345 and colour 21. The last test expects start-up values,
// so it holds only while nothing run earlier in the process has changed them.
uint32_t dot_index(int k) { return star_dots[3 * k] | (star_dots[3 * k + 1] << 8); }
uint32_t dot_colour(int k) { return star_dots[3 * k + 2]; }

}  // namespace

TEST(StarDots, HoldTheKnownRecordsAndScatterOverTheTexture)
{
    const uint32_t first[4][2] = {{0x0008, 27}, {0x3345, 21}, {0x5129, 11}, {0x6C14, 15}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(dot_index(k), first[k][0]) << k;
        EXPECT_EQ(dot_colour(k), first[k][1]) << k;
    }
    EXPECT_EQ(dot_index(1023), 0x208Eu);
    EXPECT_EQ(dot_colour(1023), 1u);
    std::set<uint32_t> distinct;
    int dark = 0;
    uint32_t lowest = 0xFFFF, highest = 0;
    for (int k = 0; k < star_dot_count; ++k) {
        distinct.insert(dot_index(k));
        lowest = std::min(lowest, dot_index(k));
        highest = std::max(highest, dot_index(k));
        EXPECT_LE(dot_colour(k), 31u);
        dark += dot_colour(k) == 0;
    }
    // The set keeps a repeated index once, so this counts distinct places, not records; dots may
    // share a place.
    EXPECT_EQ(distinct.size(), 1019u);
    EXPECT_EQ(dark, 24);
    EXPECT_EQ(lowest, 0x0008u);
    EXPECT_EQ(highest, 0xFFC4u);
    // Scattered: every sixteenth of the texture holds dots.
    std::set<uint32_t> regions;
    for (uint32_t index : distinct) {
        // The top four bits number the sixteenth, 4,096 indices each: 0x3345 falls in region 3.
        // Sixteen regions in the set means none is empty.
        regions.insert(index >> 12);
    }
    EXPECT_EQ(regions.size(), 16u);
}

TEST(ShapeStatic, IsFiftyFourLinesInsideItsFrame)
{
    // The loop below runs to a fixed 54, so a different count stops the test here.
    ASSERT_EQ(shape_static[0], 54);
    int32_t min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    for (int k = 0; k < 54; ++k) {
        const int32_t* line = &shape_static[1 + 4 * k];
        for (int end = 0; end < 2; ++end) {
            min_x = std::min(min_x, line[2 * end]);
            max_x = std::max(max_x, line[2 * end]);
            min_y = std::min(min_y, line[2 * end + 1]);
            max_y = std::max(max_y, line[2 * end + 1]);
        }
    }
    // One count and 54 lines of four values make 217 values of 4 bytes, 868 in all, so nothing
    // follows the last line.
    EXPECT_EQ(sizeof(shape_static), 868u);
    EXPECT_EQ(min_x, 14);
    EXPECT_EQ(max_x, 311);
    EXPECT_EQ(min_y, 17);
    EXPECT_EQ(max_y, 189);
}

TEST(StaticVariables, StartWithTheirInitialValues)
{
    EXPECT_EQ(view_width, 160);
    EXPECT_EQ(view_height, 100);
    EXPECT_EQ(cloud_distance, 500.0f);
    EXPECT_EQ(twin_cloud_distance, 420.0f);
    for (uint8_t level : work_palette) {
        ASSERT_EQ(level, 0);
    }
}
