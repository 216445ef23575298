/*
 * Checks how a small rendering is filtered into the frame by the three view variants, and which
 * variant the scene picks for an order and row. Most tests write pixels straight into small_frame,
 * call a variant that renders an empty object over them, and look at the frame. One test puts the
 * real object back to cover rendering and the depth buffer. After drawing, a variant must leave
 * small_frame zeroed and the view size at 320 x 200, which is checked throughout.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

// The upper half is 0x4E20, or 20000, so this is a depth of 20000 in 16.16.
constexpr int32_t far_depth = 0x4E200000;

// The filters are fed by hand: the object drawn is a header with no
// vertices, so the rendering adds nothing to what the test put there.
class PolyScenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_up_drawing();
        show_object = poly_object;
        // poly_object is a global used by the variants. It is pointed at the fixture's own header,
        // so it must be set back before the fixture goes away.
        poly_object = empty_object;
        small_frame = mem_alloc(small_frame_block_size);
        std::memset(small_frame, 0, 64000);
        zbuffer = reinterpret_cast<int32_t*>(mem_alloc(zbuffer_block_size));
    }
    void TearDown() override { poly_object = show_object; }

    // Rendering pixel (r, c) at the stride the variant renders with.
    void put(int32_t stride, int32_t r, int32_t c, uint8_t value) { small_frame[r * stride + c] = value; }
    uint8_t at(int32_t row, int32_t column) const { return frame[row * 320 + column]; }
    // A rendering left in small_frame would be added to the next picture, and a view size left
    // small would affect later drawing.
    void expect_left_clean() const
    {
        for (uint32_t i = 0; i < 64000; ++i) ASSERT_EQ(small_frame[i], 0) << "small_frame byte " << i;
        EXPECT_EQ(view_width, 320);
        EXPECT_EQ(view_height, 200);
    }
    // Frame pixels other than `background`, as "row,column=value " entries.
    std::string changed(uint8_t background) const
    {
        std::string text;
        for (int32_t i = 0; i < 64000; ++i)
            if (frame[i] != background)
                text += std::to_string(i / 320) + "," + std::to_string(i % 320) + "=" + std::to_string(frame[i]) + " ";
        return text;
    }

    // All zero, so its vertex count is zero and there is nothing to draw.
    uint8_t empty_object[sizeof(Object3D)] = {};
    uint8_t* show_object = nullptr;
};

}  // namespace

TEST_F(PolyScenes, LonePixelReachesItsEightNeighboursOnly)
{
    struct Case {
        const char* name;
        void (*variant)();
        int32_t stride, row_offset, column_offset;
        uint8_t lifted;
    };
    // Each output pixel is the mean of the eight pixels around it, without itself: 8 / 8 = 1,
    // raised by 32 on the full screen and by 192 in the window. The centre averages to 0 and stays
    // 0 instead of showing the bare lift.
    const Case cases[] = {
        {"full screen", poly_view_full, 320, 0, 0, 33},
        {"window", poly_view_blur8, 160, 98, 156, 193},
    };
    for (const Case& c : cases) {
        // Run again for each case, so that every variant starts with an empty small_frame.
        SetUp();
        put(c.stride, 40, 60, 8);
        c.variant();
        std::string expected;
        for (int32_t r = 39; r <= 41; ++r)
            for (int32_t col = 59; col <= 61; ++col)
                if (r != 40 || col != 60)
                    expected += std::to_string(r + c.row_offset) + "," + std::to_string(col + c.column_offset) + "=" +
                                std::to_string(c.lifted) + " ";
        EXPECT_EQ(changed(0), expected) << c.name;
        expect_left_clean();
    }
}

TEST_F(PolyScenes, InsetAveragesTwoByTwoAndWritesOnlyNonZero)
{
    struct Case {
        uint8_t block[4];  // top left, top right, bottom left, bottom right
        uint8_t written;   // 0: the frame pixel keeps its value
    };
    // The four values are added in eight bits and divided by 4, rounding down. 1 + 1 + 1 gives 0,
    // and the frame pixel is kept. 9 + 2 + 0 + 30 = 41 gives 10. 200 + 100 = 300 wraps to 44 and
    // gives 11.
    const Case
        cases[] =
            {
                {{1, 0, 0, 0}, 0},      {{1, 1, 0, 0}, 0},   {{1, 1, 1, 0}, 0},
                {{0, 0, 0, 3}, 0},      {{4, 0, 0, 0}, 1},   {{1, 1, 1, 1}, 1},
                {{31, 31, 31, 31}, 31}, {{9, 2, 0, 30}, 10}, {{200, 100, 0, 0}, 11},  // the sum is kept in 8 bits
            };
    for (const Case& c : cases) {
        SetUp();
        std::memset(frame, 77, 64000);
        // Output pixel (j = 10, i = 20) reads source rows 21, 22 and columns 41, 42.
        put(160, 21, 41, c.block[0]);
        put(160, 21, 42, c.block[1]);
        put(160, 22, 41, c.block[2]);
        put(160, 22, 42, c.block[3]);
        poly_view_blur4();
        const std::string expected = c.written == 0 ? "" : "159,257=" + std::to_string(c.written) + " ";
        EXPECT_EQ(changed(77), expected) << int{c.block[0]} << " " << int{c.block[1]} << " " << int{c.block[2]} << " "
                                         << int{c.block[3]};
        expect_left_clean();
    }
}

TEST_F(PolyScenes, EachVariantFillsExactlyItsArea)
{
    struct Case {
        const char* name;
        void (*variant)();
        int32_t top, bottom, left, right;
        uint8_t value;
    };
    // A uniform 31 averages to 31 everywhere, leaving only the lift: none for the inset, 192 for
    // the window, 32 for the full screen. The outermost pixels of a rendering lack some
    // neighbours, so the full screen stops one pixel short on each side.
    const Case cases[] = {
        {"inset", poly_view_blur4, 149, 196, 237, 314, 31},
        {"window", poly_view_blur8, 99, 196, 157, 314, 223},
        {"full screen", poly_view_full, 1, 198, 1, 318, 63},
    };
    for (const Case& c : cases) {
        SetUp();
        std::memset(small_frame, 31, 64000);
        std::memset(frame, 5, 64000);
        c.variant();
        int wrong = 0;
        for (int32_t row = 0; row < 200; ++row)
            for (int32_t column = 0; column < 320; ++column) {
                const bool inside = row >= c.top && row <= c.bottom && column >= c.left && column <= c.right;
                if (at(row, column) != (inside ? c.value : 5)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        expect_left_clean();
    }
}

TEST_F(PolyScenes, InsetNeverReadsTheRenderingsBorder)
{
    // Row 0, column 0, rows 97..99 and columns 157..159 fall outside the
    // 2 x 2 blocks.
    for (int32_t c = 0; c < 160; ++c)
        for (int32_t r : {0, 97, 98, 99}) put(160, r, c, 31);
    for (int32_t r = 0; r < 100; ++r)
        for (int32_t c : {0, 157, 158, 159}) put(160, r, c, 31);
    poly_view_blur4();
    EXPECT_EQ(changed(0), "");
    expect_left_clean();
}

TEST_F(PolyScenes, RendersTheObjectAfterResettingTheDepthBuffer)
{
    // A depth buffer left at 0 (nearer than any face) would hide everything.
    poly_object = show_object;
    set_object_field<int16_t>(poly_object, offsetof(Object3D, first_angle), 200);
    set_object_field<float>(poly_object, offsetof(Object3D, position_z), 1500.0f);
    for (uint32_t i = 0; i < 64000; ++i) zbuffer[i] = 0;
    poly_view_blur4();
    int lit = 0;
    for (int32_t row = 149; row <= 196; ++row)
        for (int32_t column = 237; column <= 314; ++column) lit += at(row, column) != 0;
    EXPECT_GT(lit, 500);
    // The inset holds 78 x 48 = 3744 pixels. Fewer must be lit, because the object should not fill
    // it.
    EXPECT_LT(lit, 78 * 48);
    // Every entry of the 160 x 100 viewport is the reset value or the depth
    // of a face beyond 256.
    for (uint32_t i = 0; i < 160 * 100; ++i) {
        ASSERT_LE(zbuffer[i], far_depth) << i;
        // The zeros written above would fail here, so each entry of the viewport must have been
        // reset before drawing.
        ASSERT_GT(zbuffer[i], 256 * 65536) << i;
    }
    expect_left_clean();
}

TEST_F(PolyScenes, SceneFollowsTheOrderAndRow)
{
    enum Look { none, inset, window, full_screen };
    struct Case {
        uint8_t order, row;
        Look look;
    };
    // Rows are taken on both sides of each switch: 49 and 50 in order 8, 10 and 11 as well as 25
    // and 26 in order 10.
    const Case cases[] = {
        {0, 0, none},         {3, 63, none},   {4, 0, inset},    {4, 63, inset},  {5, 8, none},    {6, 1, inset},
        {7, 33, inset},       {8, 0, inset},   {8, 49, inset},   {8, 50, window}, {8, 63, window}, {9, 0, full_screen},
        {9, 63, full_screen}, {10, 0, window}, {10, 10, window}, {10, 11, inset}, {10, 25, inset}, {10, 26, none},
        {10, 63, none},       {11, 0, none},   {13, 0, none},
    };
    for (const Case& c : cases) {
        SetUp();
        // A full rendering of 31 gives each variant its own value, 31, 223 or 63, by which it is
        // recognised below.
        std::memset(small_frame, 31, 64000);
        music_pos = static_cast<uint16_t>(c.order << 8 | c.row);
        draw_poly_scene();
        Look seen = none;
        // (10, 10) is reached only by the full screen, and (120, 200) lies in the window but
        // outside the inset. (180, 300) is in all three areas, so there the value decides.
        if (at(10, 10) == 63) seen = full_screen;
        else if (at(120, 200) == 223) seen = window;
        else if (at(180, 300) == 31) seen = inset;
        EXPECT_EQ(seen, c.look) << "order " << int{c.order} << " row " << int{c.row};
        // When no variant runs, small_frame keeps its 31s, so the check applies only to rows that
        // draw.
        if (c.look != none) expect_left_clean();
    }
    // The fixture does not reset music_pos, so the last position would otherwise stay set for
    // later tests.
    music_pos = 0;
}
