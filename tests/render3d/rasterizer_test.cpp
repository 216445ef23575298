/*
 * Checks fill_polygon by drawing triangles into a small viewport and reading back colours and
 * depths. The call takes three corners; the colour, both buffers and the viewport size come from
 * globals that the fixture sets beforehand. Coverage is compared as text pictures, while depth is
 * compared cell by cell in 16.16 fixed point. The tests go from plain coverage through clipping at
 * the bottom, left and top to the depth test, interpolation and overflowing edge steps.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "render3d/render3d.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t far_depth = 0x4E200000;
// 1.0 in the 16.16 fixed point used for depths.
constexpr int32_t one = 65536;

class Rasterizer : public ::testing::Test {
protected:
    // The buffers are far larger than the 8 x 8 viewport, which leaves room to catch stray writes.
    // The colour must not be 0, or picture() could not tell drawn from blank.
    void SetUp() override
    {
        pixels.assign(64000, 0);
        depths.assign(64000, far_depth);
        small_frame = pixels.data();
        zbuffer = depths.data();
        use_viewport(8, 8);
        face_colour = 7;
    }
    // The viewport size is global, so 320 x 200 is put back for tests that run later.
    void TearDown() override
    {
        view_width = 320;
        view_height = 200;
        small_frame = nullptr;
        zbuffer = nullptr;
    }
    void use_viewport(int32_t width, int32_t height)
    {
        view_width = width;
        view_height = height;
    }
    // The viewport as rows of '#' (drawn) and '.' (untouched).
    std::vector<std::string> picture() const
    {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < view_height; ++y) {
            std::string row;
            for (int32_t x = 0; x < view_width; ++x) row += pixels[y * view_width + x] != 0 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    int32_t depth_at(int32_t x, int32_t y) const { return depths[y * view_width + x]; }
    uint8_t pixel_at(int32_t x, int32_t y) const { return pixels[y * view_width + x]; }
    // Rows are packed view_width apart, so the viewport fills the first width * height cells and
    // the cells after them must be unchanged. A write past the right edge lands in the next row,
    // where picture() shows it instead.
    bool untouched_beyond_viewport() const
    {
        for (size_t i = static_cast<size_t>(view_width * view_height); i < pixels.size(); ++i)
            if (pixels[i] != 0 || depths[i] != far_depth) return false;
        return true;
    }

    std::vector<uint8_t> pixels;
    std::vector<int32_t> depths;
};

// The default depth is nearer than far_depth, so coverage tests always pass the depth test on a
// fresh buffer.
PolygonVertex at(int16_t x, int16_t y, int32_t depth = 100 * one) { return {x, y, depth}; }

const std::vector<std::string> empty_8x8(8, "........");

}  // namespace

TEST_F(Rasterizer, CoversTheRowsAndColumnsLeftOfItsEdges)
{
    struct Case {
        const char* name;
        PolygonVertex p0, p1, p2;
        std::vector<std::string> expected;
    };
    // The bottom row and the right edge are left out, so row y of the first triangle covers 4 - y
    // columns. In the third case the long edge steps 4 / 6 of a column per row, cut to 43690 /
    // 65536. At row 3 it has reached 3.99997 instead of 4, which is why column 3 stays blank
    // there. Only clockwise corners are filled, whichever comes first.
    const Case cases[] = {
        {"right angle at the top left",
         at(0, 0),
         at(4, 0),
         at(0, 4),
         {"####....", "###.....", "##......", "#.......", "........", "........", "........", "........"}},
        {"same triangle from another corner",
         at(4, 0),
         at(0, 4),
         at(0, 0),
         {"####....", "###.....", "##......", "#.......", "........", "........", "........", "........"}},
        {"middle vertex last, long edge on the right",
         at(2, 0),
         at(6, 6),
         at(0, 3),
         {"........", ".#......", "###.....", "###.....", "..##....", "....#...", "........", "........"}},
        {"anticlockwise", at(0, 0), at(0, 4), at(4, 0), empty_8x8},
        {"all corners on one row", at(0, 3), at(7, 3), at(3, 3), empty_8x8},
        {"top corner on the last row below the viewport", at(0, 8), at(4, 8), at(0, 12), empty_8x8},
        {"wholly above the viewport", at(0, -8), at(6, -8), at(0, -1), empty_8x8},
        {"wholly right of the viewport", at(8, 0), at(12, 0), at(8, 4), empty_8x8},
    };
    for (const Case& c : cases) {
        SetUp();
        fill_polygon(c.p0, c.p1, c.p2);
        EXPECT_EQ(picture(), c.expected) << c.name;
        EXPECT_TRUE(untouched_beyond_viewport()) << c.name;
    }
}

TEST_F(Rasterizer, StopsAtTheBottomOfTheViewport)
{
    use_viewport(16, 10);
    // Unclipped, this triangle covers rows 7 to 11; rows 10 and 11, two pixels and one pixel wide,
    // fall below the viewport.
    fill_polygon(at(0, 7), at(5, 7), at(0, 12));
    std::vector<std::string> expected(10, "................");
    expected[7] = "#####...........";
    expected[8] = "####............";
    expected[9] = "###.............";
    EXPECT_EQ(picture(), expected);
    EXPECT_TRUE(untouched_beyond_viewport());
}

TEST_F(Rasterizer, LeftClipAdvancesTheDepthAlongTheRow)
{
    const int32_t d = 1000 * one;
    // Row 0 spans columns -4 to 3. The right edge moves 2 columns left per row, so row 1 stops
    // before column 2 and row 2 has nothing left inside the viewport.
    fill_polygon(at(-4, 0, d), at(4, 0, d + 8 * one), at(-4, 4, d));
    EXPECT_EQ(picture(), (std::vector<std::string>{"####....", "##......", "........", "........", "........",
                                                   "........", "........", "........"}));
    // Four pixels skipped left of column 0, then one depth unit per pixel.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(depth_at(x, 0), d + (4 + x) * one) << "column " << x;
    // Both left corners have depth d, so the depth at a given column is the same on each row.
    EXPECT_EQ(depth_at(0, 1), d + 4 * one);
    EXPECT_EQ(depth_at(1, 1), d + 5 * one);
}

TEST_F(Rasterizer, TopClipStartsAtRowZeroWithEdgesAndDepthAdvanced)
{
    // The same triangle drawn 6 rows higher must equal the unclipped one
    // shifted up: same columns, same colours, same depths.
    use_viewport(32, 32);
    const PolygonVertex a = at(3, 10, 500 * one), b = at(20, 14, 520 * one), c = at(1, 26, 560 * one);
    fill_polygon(a, b, c);
    // Copies are needed because the SetUp below wipes both buffers.
    const std::vector<uint8_t> reference_pixels = pixels;
    const std::vector<int32_t> reference_depths = depths;
    SetUp();
    use_viewport(32, 32);
    // Sixteen rows up, the corners sit at rows -6, -2 and 10. The whole part above the middle
    // corner is skipped, along with two rows of the part below it.
    auto up = [](PolygonVertex p) { return PolygonVertex{p.x, static_cast<int16_t>(p.y - 16), p.depth}; };
    fill_polygon(up(a), up(b), up(c));
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            EXPECT_EQ(pixels[y * 32 + x], reference_pixels[(y + 16) * 32 + x]) << x << ", " << y;
            EXPECT_EQ(depths[y * 32 + x], reference_depths[(y + 16) * 32 + x]) << x << ", " << y;
        }
    for (int32_t y = 16; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) EXPECT_EQ(pixels[y * 32 + x], 0) << x << ", " << y;
}

TEST_F(Rasterizer, DepthTestKeepsTheNearerAndPassesOnEquality)
{
    struct Case {
        int32_t buffer_depth;
        int32_t triangle_depth;
        bool drawn;
    };
    // A smaller depth is nearer, and negative values count as nearer still. One raw unit too far,
    // 1 / 65536, is enough for rejection, which must leave both colour and depth as they were.
    const Case cases[] = {
        {far_depth, far_depth, true}, {far_depth, far_depth + 1, false}, {far_depth, 300 * one, true},
        {300 * one, 300 * one, true}, {300 * one, 300 * one + 1, false}, {300 * one, -300 * one, true},
    };
    for (const Case& c : cases) {
        SetUp();
        depths.assign(64000, c.buffer_depth);
        fill_polygon(at(0, 0, c.triangle_depth), at(4, 0, c.triangle_depth), at(0, 4, c.triangle_depth));
        EXPECT_EQ(pixel_at(0, 0), c.drawn ? 7 : 0) << c.buffer_depth << " against " << c.triangle_depth;
        EXPECT_EQ(depth_at(0, 0), c.drawn ? c.triangle_depth : c.buffer_depth);
    }
}

TEST_F(Rasterizer, RedrawAtTheSameDepthLeavesTheLaterColour)
{
    fill_polygon(at(0, 0), at(4, 0), at(0, 4));
    face_colour = 12;
    fill_polygon(at(0, 0), at(4, 0), at(0, 4));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4 - y; ++x) EXPECT_EQ(pixel_at(x, y), 12) << x << ", " << y;
}

TEST_F(Rasterizer, NearerTriangleHidesTheFartherWhicheverComesFirst)
{
    for (bool near_first : {false, true}) {
        SetUp();
        // The colour is not an argument of fill_polygon, so face_colour has to be set before each
        // call.
        auto draw = [](uint8_t colour, int32_t depth) {
            face_colour = colour;
            fill_polygon(at(0, 0, depth), at(8, 0, depth), at(0, 8, depth));
        };
        if (near_first) {
            draw(3, 200 * one);
            draw(9, 400 * one);
        } else {
            draw(9, 400 * one);
            draw(3, 200 * one);
        }
        EXPECT_EQ(pixel_at(2, 2), 3) << "near first: " << near_first;
        EXPECT_EQ(depth_at(2, 2), 200 * one);
    }
}

TEST_F(Rasterizer, DepthFollowsTheSlopeAcrossAndDown)
{
    // Depth grows 2 units per column and 3 per row from the top-left corner.
    use_viewport(16, 16);
    // The steps 24 / 12 = 2 and 36 / 12 = 3 are whole, so the depths can be compared exactly: (2,
    // 3) holds 1000 + 4 + 9 = 1013.
    fill_polygon(at(0, 0, 1000 * one), at(12, 0, 1024 * one), at(0, 12, 1036 * one));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12 - y; ++x) EXPECT_EQ(depth_at(x, y), (1000 + 2 * x + 3 * y) * one) << x << ", " << y;
}

TEST_F(Rasterizer, StepsThatOverflowWrapInsteadOfFaulting)
{
    // An edge one row high spanning 32768 columns (or 2^31 depth units):
    // its step is -2^31 / -1, which wraps.
    struct Case {
        const char* name;
        PolygonVertex p0, p1, p2;
    };
    // The spans are 32768 columns * 65536 = 2^31 and 2^30 + 2^30 = 2^31, one more than an int32_t
    // can hold.
    const Case cases[] = {
        {"columns", at(0, 0), at(16384, 10), at(-16384, 9)},
        {"depths", at(0, 0), at(4, 10, 1 << 30), at(-4, 9, -(1 << 30))},
    };
    for (const Case& c : cases) {
        // On x86 a 32-bit division of -2^31 by -1 faults and would end the whole test run, so the
        // call is made in a child process. Only its normal exit is checked, not the picture.
        ChildResult child = run_in_child([&] {
            SetUp();
            fill_polygon(c.p0, c.p1, c.p2);
        });
        EXPECT_EQ(child.signal, 0) << c.name;
        EXPECT_EQ(child.exit_code, 0) << c.name;
    }
}
