/*
 * Draws glow sprites at chosen places and sizes and checks the frame pixel by pixel against
 * positions, texels and sums worked out by hand. The fixture sets up the drawing state before each
 * test, and the tests count on a frame that starts clear, wiping its 64000 bytes themselves
 * between draws. The earlier tests call draw_glow_sprite directly with textures that reveal which
 * texel was taken. The later ones pass small objects or a cloud to draw_glow_object, so
 * projection, the depth test and clipping are checked through the same pixels.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

constexpr int W = 320;

class GlowSprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes first because the tests use the frame, the glow texture and the cloud it
        // leaves ready.
        set_up_drawing();
        // A texture whose texels tell their column (or row) apart: value
        // (c mod 31) + 1, never 0, so a drawn pixel on a clear frame shows
        // which texel it took.
        by_column.resize(65536);
        by_row.resize(65536);
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) {
                by_column[v * 256 + u] = static_cast<uint8_t>(u % 31 + 1);
                by_row[v * 256 + u] = static_cast<uint8_t>(v % 31 + 1);
            }
    }
    uint8_t pixel(int x, int y) const { return frame[y * W + x]; }
    // Expected pixel for a texel column or row on a clear frame. Codes run from 1 to 31, so one
    // draw never passes the cap of 31, but they repeat every 31 texels: 0 and 31 both give 1.
    static uint8_t coded(int texel) { return static_cast<uint8_t>(texel % 31 + 1); }

    std::vector<uint8_t> by_column, by_row;
};

// An object of one vertex at model (mx, my, 0), no rotation, at depth `z`.
std::vector<uint8_t> one_vertex_object(float z, int32_t mx, int32_t my, int16_t sprite_size, int32_t count = 1)
{
    // There is room for one vertex whatever the count, so with a count of 0 the record can still
    // be written and read back. A count above 1 would run past the end. The zero fill also leaves
    // the angles at 0.
    std::vector<uint8_t> o(sizeof(Object3D) + sizeof(Vertex3D), 0);
    set_object_field<float>(o.data(), offsetof(Object3D, position_z), z);
    set_object_field<int32_t>(o.data(), offsetof(Object3D, vertex_count), count);
    uint8_t* v = vertex_record(o.data(), 0);
    set_object_field<int32_t>(v, offsetof(Vertex3D, model_x), mx);
    set_object_field<int32_t>(v, offsetof(Vertex3D, model_y), my);
    set_object_field<int16_t>(v, offsetof(Vertex3D, sprite_size), sprite_size);
    return o;
}

// Looks at the 64000 visible pixels only, not at the margins around them.
bool frame_is_clear()
{
    for (int k = 0; k < 64000; ++k)
        if (frame[k] != 0) return false;
    return true;
}

}  // namespace

TEST_F(GlowSprites, OnePixelSpriteAddsTheFirstTexel)
{
    std::vector<uint8_t> texture(65536, 5);
    texture[0] = 26;
    frame[50 * W + 60] = 3;
    draw_glow_sprite(60, 50, 1, 1, frame, texture.data());
    EXPECT_EQ(pixel(60, 50), 29);
    EXPECT_EQ(pixel(61, 50), 0);
    EXPECT_EQ(pixel(60, 51), 0);
    frame[50 * W + 60] = 10;
    draw_glow_sprite(60, 50, 1, 1, frame, texture.data());
    EXPECT_EQ(pixel(60, 50), 31) << "the sum saturates";
}

TEST_F(GlowSprites, StepsAreTheTextureSpanOverTheSizeTruncated)
{
    // 65280 / 26 = 2510.77: columns 0, 9, 19, 29, ..., 245.
    draw_glow_sprite(100, 80, 26, 26, frame, by_column.data());
    // The last column, i = 25, reads 62750 / 256 = texel 245. A span of 65536 would give a step of
    // 2520 and texel 246 there.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(pixel(100 + i, 80), coded(i * 2510 / 256)) << i;
    EXPECT_EQ(pixel(126, 80), 0);
    EXPECT_EQ(pixel(100, 106), 0);

    std::memset(frame, 0, 64000);
    draw_glow_sprite(100, 80, 26, 26, frame, by_row.data());
    for (int j = 0; j < 26; ++j) EXPECT_EQ(pixel(110, 80 + j), coded(j * 2510 / 256)) << j;
}

TEST_F(GlowSprites, LeftAndTopClipsStartTheWalkWhereTheSpriteWouldBe)
{
    // x = -10, w = 30: u step 2176; 20 columns from column 0, the first at texel 85.
    draw_glow_sprite(-10, 40, 30, 30, frame, by_column.data());
    EXPECT_EQ(pixel(0, 40), coded(85));
    for (int j = 0; j < 20; ++j) EXPECT_EQ(pixel(j, 40), coded((10 + j) * 2176 / 256)) << j;
    EXPECT_EQ(pixel(20, 40), 0);

    std::memset(frame, 0, 64000);
    // The row step is 65280 / 20 = 3264. Five rows are cut off, so screen row 0 shows texel row 5
    // * 3264 / 256 = 63, and 15 rows remain.
    draw_glow_sprite(40, -5, 20, 20, frame, by_row.data());
    for (int j = 0; j < 15; ++j) EXPECT_EQ(pixel(45, j), coded((5 + j) * 3264 / 256)) << j;
    EXPECT_EQ(pixel(45, 15), 0);
}

TEST_F(GlowSprites, RightAndBottomClipsStopOnePixelShortOfTheEdge)
{
    struct Case {
        int32_t x, y, w, h;
        int first_column, last_column, first_row, last_row;  // -1: nothing drawn
    };
    // The last two cases sit at the ends of 32 bits: -2147483647 + 2147483647 ends exactly at
    // column 0 and draws nothing, while 300 + 2147483647 does not fit in an int32_t and must still
    // be cut to column 318.
    const Case cases[] = {
        {300, 10, 40, 5, 300, 318, 10, 14},
        {10, 190, 5, 40, 10, 14, 190, 198},
        {-10, -10, 400, 300, 0, 318, 0, 198},
        {300, 10, 19, 5, 300, 318, 10, 14},  // ends on 318 unclipped
        {300, 10, 20, 5, 300, 318, 10, 14},  // reaches 319: cut to 318
        {319, 10, 5, 5, -1, -1, -1, -1},
        {10, 199, 5, 5, -1, -1, -1, -1},
        {320, 10, 5, 5, -1, -1, -1, -1},
        {-5, 10, 5, 5, -1, -1, -1, -1},
        {10, -5, 5, 5, -1, -1, -1, -1},
        {10, 10, 0, 5, -1, -1, -1, -1},
        {10, 10, 5, -3, -1, -1, -1, -1},
        {-2147483647, 10, 2147483647, 5, -1, -1, -1, -1},
        {300, 10, 2147483647, 5, 300, 318, 10, 14},
    };
    // With every texel 1, a pixel reads 1 only if it was drawn exactly once, whichever texel it
    // took.
    std::vector<uint8_t> ones(65536, 1);
    for (const Case& c : cases) {
        std::memset(frame, 0, 64000);
        draw_glow_sprite(c.x, c.y, c.w, c.h, frame, ones.data());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                bool inside = c.first_column >= 0 && x >= c.first_column && x <= c.last_column && y >= c.first_row &&
                              y <= c.last_row;
                ASSERT_EQ(pixel(x, y), inside ? 1 : 0)
                    << "sprite " << c.x << ", " << c.y << ", " << c.w << " x " << c.h << " at " << x << ", " << y;
            }
    }
}

// Adding non-negative texels with a cap gives the same result in any order: 20 + 15 + 4 and 4 + 15
// + 20 both end at 31.
TEST_F(GlowSprites, OverlapsSaturateInEitherOrder)
{
    std::vector<uint8_t> first(64000), second(64000);
    // Both centred on (150, 100), the second a little off so the glare
    // discs overlap unevenly.
    draw_glow_sprite(110, 60, 80, 80, frame, glow_texture);
    draw_glow_sprite(120, 71, 60, 60, frame, glow_texture);
    std::memcpy(first.data(), frame, 64000);
    std::memset(frame, 0, 64000);
    draw_glow_sprite(120, 71, 60, 60, frame, glow_texture);
    draw_glow_sprite(110, 60, 80, 80, frame, glow_texture);
    std::memcpy(second.data(), frame, 64000);
    EXPECT_EQ(first, second);
    EXPECT_EQ(pixel(150, 100), 31) << "two bright centres saturate";
    for (uint8_t p : first) ASSERT_LE(p, 31);
}

TEST_F(GlowSprites, ObjectDrawsEachVertexAsASpriteAroundItsProjection)
{
    // (100, -50, 0) at depth 500, size 26: screen (211, 74), 13 pixels wide.
    std::vector<uint8_t> object = one_vertex_object(500.0f, 100, -50, 26);
    draw_glow_object(object.data());
    std::vector<uint8_t> drawn(frame, frame + 64000);
    EXPECT_EQ(drawn[68 * W + 205], glow_texture[0]) << "the top-left pixel shows texel (0, 0)";

    std::memset(frame, 0, 64000);
    // The corner is the centre less half the size, truncated: 13 / 2 = 6, giving (205, 68).
    // Comparing whole frames also catches stray pixels.
    draw_glow_sprite(211 - 6, 74 - 6, 13, 13, frame, glow_texture);
    EXPECT_EQ(drawn, std::vector<uint8_t>(frame, frame + 64000));
}

TEST_F(GlowSprites, DepthIsRoundedBeforeTheNearTest)
{
    struct Case {
        float depth;
        bool drawn;
    };
    // 255.5 rounds to 256 and is drawn, while 255.4 rounds to 255 and is not. 1e12 is beyond the
    // 32-bit integer range and is expected to draw nothing, although it lies far ahead.
    const Case cases[] = {{255.5f, true}, {255.4f, false},  {256.0f, true},
                          {0.0f, false},  {-500.0f, false}, {1e12f, false}};
    for (const Case& c : cases) {
        std::memset(frame, 0, 64000);
        std::vector<uint8_t> object = one_vertex_object(c.depth, 0, 0, 20);
        draw_glow_object(object.data());
        EXPECT_EQ(!frame_is_clear(), c.drawn) << "depth " << c.depth;
    }
}

TEST_F(GlowSprites, ObjectWithoutVerticesLeavesTheFrameAlone)
{
    std::vector<uint8_t> object = one_vertex_object(500.0f, 0, 0, 26, 0);
    draw_glow_object(object.data());
    EXPECT_TRUE(frame_is_clear());
    // The record starts zeroed, so a screen size still 0 shows that the count was tested before
    // any vertex was written.
    EXPECT_EQ(object_field<int16_t>(vertex_record(object.data(), 0), offsetof(Vertex3D, screen_size)), 0)
        << "no vertex was transformed";
}

TEST_F(GlowSprites, CloudBSpritesStayInsideTheFrameMargins)
{
    // The grid at a near depth: some sprites are far larger than the screen.
    set_object_field<float>(cloud_b, offsetof(Object3D, position_z), 300.0f);
    // The frame lies inside a larger block, so stepping back by the offset reaches its start. The
    // margins are compared with this copy, whatever bytes they held.
    std::vector<uint8_t> before(frame - frame_offset_in_block, frame - frame_offset_in_block + frame_block_size);
    draw_glow_object(cloud_b);
    std::vector<uint8_t> after(frame - frame_offset_in_block, frame - frame_offset_in_block + frame_block_size);
    for (size_t k = 0; k < frame_offset_in_block; ++k) ASSERT_EQ(after[k], before[k]) << k;
    for (size_t k = frame_offset_in_block + 64000; k < frame_block_size; ++k) ASSERT_EQ(after[k], before[k]) << k;
    for (int y = 0; y < 200; ++y) {
        // Column 319 and row 199 stay 0 even under sprites that cover the screen, because clipping
        // stops one pixel short of both edges.
        ASSERT_EQ(pixel(319, y), 0) << y;
    }
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, 199), 0) << x;
}
