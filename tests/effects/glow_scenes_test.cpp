/*
 * Checks the cloud scenes by running one scene function and comparing the resulting frame or
 * vertex records with values worked out here. Inputs reach the scenes through shared globals:
 * frame, tick_count, music_pos, the cloud objects and the pictures, so each test sets those it
 * depends on before the call. Clouds are moved out of sight when only the picture arithmetic is of
 * interest, and brought near when the glow itself is. In music_pos the high byte is the order and
 * the low byte the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

constexpr int W = 320;

// Reads the size back as a signed 16-bit value, so a result too large for the field shows up
// wrapped, as it is stored.
int16_t sprite_size(uint8_t* object, int32_t vertex)
{
    return object_field<int16_t>(vertex_record(object, vertex), offsetof(Vertex3D, sprite_size));
}

int32_t vertex_count(const uint8_t* object) { return object_field<int32_t>(object, offsetof(Object3D, vertex_count)); }

// The size the k-th vertex of one long list gets, from an accurate cosine.
int expected_size(double a, double b, uint32_t phase, int k)
{
    // A full turn is 4096 phase units and each visited vertex moves on by 1056. With a = 10, b =
    // 20 and phase 0, k = 0 gives 30. The phase needs no reduction here because the cosine repeats
    // by itself.
    return static_cast<int>(std::lround(a * std::cos((phase + 1056.0 * k) * std::numbers::pi / 2048.0) + b));
}

// Puts a cloud behind the viewer, where it draws nothing.
void hide(uint8_t* cloud) { set_object_field<float>(cloud, offsetof(Object3D, position_z), -1000.0f); }

void place(uint8_t* cloud, float depth) { set_object_field<float>(cloud, offsetof(Object3D, position_z), depth); }

class GlowScenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_up_drawing();
        emboss_buffer = mem_alloc(emboss_buffer_size);
        // The scenes take their phase and their beat from these globals, so a value left by an
        // earlier test would change what is drawn.
        tick_count = 0;
        music_pos = 0;
    }
    std::vector<uint8_t> frame_copy() const { return std::vector<uint8_t>(frame, frame + 64000); }
    static std::vector<uint8_t> object_copy(const uint8_t* object, uint32_t size)
    {
        return std::vector<uint8_t>(object, object + size);
    }
};

}  // namespace

TEST_F(GlowScenes, WobbleWithStrideTwoSetsTheEvenVerticesOnly)
{
    ASSERT_EQ(vertex_count(cloud_b), 256);
    // The marker -7 lies outside the 20 to 380 that this wobble can produce, so an odd vertex that
    // was written by mistake cannot pass as untouched.
    for (int i = 0; i < 256; ++i)
        set_object_field<int16_t>(vertex_record(cloud_b, i), offsetof(Vertex3D, sprite_size), -7);
    const std::vector<uint8_t> before = object_copy(cloud_b, cloud_b_size);
    uint32_t phase = 300;
    wobble_sprite_sizes(cloud_b, phase, 180.0f, 200.0f, 2);

    for (int i = 0; i < 256; ++i) {
        if (i % 2 == 0) EXPECT_EQ(sprite_size(cloud_b, i), expected_size(180, 200, 300, i / 2)) << i;
        else EXPECT_EQ(sprite_size(cloud_b, i), -7) << i;
    }
    const std::vector<uint8_t> after = object_copy(cloud_b, cloud_b_size);
    // Vertex records follow the header directly, so this is the offset of the first byte behind
    // vertex 255. A loop that takes 256 steps of stride 2 would run past it into the edges.
    const size_t vertex_end = sizeof(Object3D) + 256 * sizeof(Vertex3D);
    EXPECT_TRUE(std::equal(after.begin() + vertex_end, after.end(), before.begin() + vertex_end))
        << "the edge records behind the vertices are untouched";
    // The 128 visited vertices advance the phase by 135168, which is exactly 33 turns of 4096, so
    // it comes back to 300.
    EXPECT_EQ(phase, (300 + 128 * 1056) % 4096);
}

TEST_F(GlowScenes, WobbleVisitsHalfTheVerticesRoundedUpAndKeepsSixteenBits)
{
    // Room for four records with a count of three: stride 2 must visit vertices 0 and 2, and the
    // spare fourth record catches a write one step too far.
    std::vector<uint8_t> object(sizeof(Object3D) + 4 * sizeof(Vertex3D), 0);
    set_object_field<int32_t>(object.data(), offsetof(Object3D, vertex_count), 3);
    uint32_t phase = 0;
    wobble_sprite_sizes(object.data(), phase, 40000.0f, 0.5f, 2);
    // The size is 40000 before it is stored, beyond the 32767 limit of the field, so it is read
    // back as -25536.
    EXPECT_EQ(sprite_size(object.data(), 0), static_cast<int16_t>(40000 - 65536)) << "40000.5 rounds to even";
    EXPECT_EQ(sprite_size(object.data(), 1), 0);
    EXPECT_EQ(sprite_size(object.data(), 2), expected_size(40000, 0.5, 0, 1));
    EXPECT_EQ(sprite_size(object.data(), 3), 0) << "the record past the last vertex";
    // Two visits leave the phase at 2112. An odd count is rounded up: (3 + 1) / 2.
    EXPECT_EQ(phase, 2 * 1056u);
}

TEST_F(GlowScenes, TwinSceneHandsThePhaseOnFromTheInnerCloud)
{
    ASSERT_EQ(vertex_count(cloud_c), 427);
    tick_count = 37;
    // The phase is 128 per tick, here 4736, which is 640 within one turn.
    const uint32_t phase = 37 * 128;
    draw_twin_cloud_scene();
    // Both ends of the list are sampled. Vertex 426 is the last of cloud_c, and the next step of
    // the same sequence belongs to cloud_d.
    for (int k : {0, 1, 426}) EXPECT_EQ(sprite_size(cloud_c, k), expected_size(10, 20, phase, k)) << k;
    // cloud_d's first vertex sits at phase + 1376 of the table, as vertex 427 of one list.
    for (int k : {0, 1, 500, vertex_count(cloud_d) - 1})
        EXPECT_EQ(sprite_size(cloud_d, k), expected_size(10, 20, phase, 427 + k)) << k;
    // 427 steps of 1056 make 450912, which is 110 full turns and 352 over. The 1376 above is this
    // 352 plus a quarter turn of 1024.
    EXPECT_EQ(expected_size(10, 20, phase, 427), expected_size(10, 20, (phase + 352) % 4096, 0));
}

TEST_F(GlowScenes, TwinSceneScrollsFiftyRowsUpUnderTheLiftedLogo)
{
    hide(cloud_c);
    hide(cloud_d);
    // Each row is filled with its own number, so a pixel tells which row it was scrolled from.
    for (int y = 0; y < 200; ++y) std::memset(frame + y * W, y, W);
    draw_twin_cloud_scene();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < W; ++x) {
            const int k = y * W + x;
            // The lowest 50 rows have nothing below them to take and keep their content. Row 0
            // shows 50 and row 149 shows 199, as does row 199.
            const uint8_t under = static_cast<uint8_t>(y < 150 ? y + 50 : y);
            // Where the logo is zero the scrolled pixel shows through, raised by 128 in eight
            // bits: 50 becomes 178, while 199 becomes 327 and wraps to 71.
            const uint8_t expected = logo_picture[k] != 0 ? logo_picture[k] : static_cast<uint8_t>(under + 128);
            ASSERT_EQ(frame[k], expected) << x << ", " << y;
        }
}

TEST_F(GlowScenes, EmbossIsFourTimesTheSignedStepToTheRight)
{
    hide(cloud_b);
    struct Case {
        uint8_t left, right, result;
    };
    // The difference is cut to a signed byte, made positive and multiplied by 4 in eight bits.
    // From 0 to 200 the step is -56, giving 224; from 0 to 128 it is -128, and 512 wraps to 0;
    // from 255 to 0 it wraps to 1, giving 4.
    const Case cases[] = {
        {10, 10, 0}, {0, 31, 124}, {31, 0, 124}, {5, 8, 12}, {0, 200, 224}, {0, 128, 0}, {255, 0, 4},
    };
    // Every case takes two neighbouring columns and is checked in the left one. The right one is
    // compared with the start of the next case, so its result is not looked at.
    int x = 0;
    for (const Case& c : cases) {
        frame[20 * W + x] = c.left;
        frame[20 * W + x + 1] = c.right;
        x += 2;
    }
    frame[20 * W + 317] = 9;  // column 317 reads 318 of its own row
    frame[20 * W + 318] = 2;
    draw_emboss_cloud_scene();
    x = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(frame[20 * W + x], c.result) << int(c.left) << " then " << int(c.right);
        x += 2;
    }
    // The step from 9 to 2 is -7, and 4 times 7 is 28.
    EXPECT_EQ(frame[20 * W + 317], 28);
    EXPECT_EQ(emboss_buffer[20 * W + 317], 9) << "the copy is taken before filtering";
}

TEST_F(GlowScenes, EmbossClearsTheTwoRightColumnsOverTheGlow)
{
    place(cloud_b, 300.0f);  // near enough to cover the whole screen
    draw_emboss_cloud_scene();
    int drawn = 0;
    for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(frame[y * W + 318], 0) << y;
        ASSERT_EQ(frame[y * W + 319], 0) << y;
        for (int x = 0; x < 318; ++x) {
            const uint8_t p = frame[y * W + x];
            // Glow shades go up to 31, so a step between neighbours is at most 31 and the relief
            // is a multiple of 4 no greater than 124.
            ASSERT_EQ(p % 4, 0);
            ASSERT_LE(p, 124);
            drawn += p != 0;
        }
    }
    EXPECT_GT(drawn, 1000) << "the relief shows";
}

TEST_F(GlowScenes, BackdropAddsAsLittleEndianWordsWithCarries)
{
    struct Case {
        uint8_t frame[4], backdrop[4], result[4];
    };
    // Four pixels are added as one 32-bit number, lowest byte first. In the first case 124 + 224 =
    // 348 leaves 92 and carries 1 into the next pixel. In the third, 0x0000FFFF + 1 ripples
    // through two pixels into the third.
    const Case cases[] = {
        {{124, 0, 0, 0}, {224, 0, 0, 0}, {92, 1, 0, 0}},
        {{0, 0, 0, 124}, {0, 0, 0, 224}, {0, 0, 0, 92}},  // out of the group: lost
        {{255, 255, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}},
        {{31, 20, 0, 7}, {224, 32, 64, 0}, {255, 52, 64, 7}},
    };
    void (*const scenes[])() = {draw_cloud_over_backdrop_a, draw_cloud_over_backdrop_b};
    for (auto scene : scenes) {
        hide(cloud_a);
        hide(cloud_b);
        music_pos = 0x0101;  // off the beat: no slogan
        std::memset(frame, 0, 64000);
        std::memset(backdrop_picture, 0, 64000);
        for (size_t c = 0; c < std::size(cases); ++c) {
            std::memcpy(frame + 4 * c, cases[c].frame, 4);
            std::memcpy(backdrop_picture + 4 * c, cases[c].backdrop, 4);
        }
        // A pixel right behind the last group, over a zero backdrop, shows that the groups are
        // added separately. The lost carry of the second case is likewise checked by the 255 that
        // starts the third.
        frame[4 * std::size(cases)] = 3;
        scene();
        for (size_t c = 0; c < std::size(cases); ++c)
            EXPECT_EQ(std::memcmp(frame + 4 * c, cases[c].result, 4), 0) << "case " << c;
        EXPECT_EQ(frame[4 * std::size(cases)], 3) << "the next group keeps its pixel";
    }
}

TEST_F(GlowScenes, BackdropScenesFlashTheInvertedSloganOnTheBeat)
{
    struct Case {
        void (*scene)();
        const uint8_t* slogan;
    };
    const Case cases[] = {{draw_cloud_over_backdrop_a, slogan_picture_1},
                          {draw_cloud_over_backdrop_b, slogan_picture_2}};
    for (const Case& c : cases) {
        hide(cloud_a);
        hide(cloud_b);
        // Rows 4 and 8 are on the beat, being multiples of 4; rows 5 and 62 are not and must show
        // the plain backdrop.
        for (uint16_t row : {4, 5, 8, 62}) {
            music_pos = static_cast<uint16_t>(0x0100 | row);
            std::memset(frame, 0, 64000);
            c.scene();
            for (int k = 0; k < 64000; ++k) {
                // Inversion turns 0 into 31 and 31 into 0. An inverted 0 is transparent, so there
                // the backdrop stays.
                const uint8_t inverted = static_cast<uint8_t>(31 - c.slogan[k]);
                const uint8_t expected = row % 4 == 0 && inverted != 0 ? inverted : backdrop_picture[k];
                ASSERT_EQ(frame[k], expected) << "row " << row << ", pixel " << k;
            }
        }
    }
}

TEST_F(GlowScenes, CloudsOverTheBackdropStayInTheirRamp)
{
    place(cloud_a, 500.0f);
    place(cloud_b, 500.0f);
    void (*const scenes[])() = {draw_cloud_over_backdrop_a, draw_cloud_over_backdrop_b};
    for (auto scene : scenes) {
        music_pos = 0x0101;
        std::memset(frame, 0, 64000);
        scene();
        int lit = 0;
        for (int k = 0; k < 64000; ++k) {
            // The backdrop uses the upper three bits and the glow the lower five. A glow of at
            // most 31 therefore never carries into the ramp number, nor into a neighbouring pixel.
            ASSERT_EQ(frame[k] & 0xE0, backdrop_picture[k]) << k;
            lit += (frame[k] & 31) != 0;
        }
        EXPECT_GT(lit, 500);
    }
}

TEST_F(GlowScenes, TripleSceneFlashesThePictureOfTheRow)
{
    hide(cloud_b);
    struct Case {
        uint8_t row;
        const uint8_t* picture;
    };
    // The rows sit on both sides of each change: 16 and 17, 18 and 20, 43 and 44. Rows 13 and 45
    // lie between beats, and 0, 20 and 40 are beats without a picture.
    const Case cases[] = {
        {0, nullptr},  {4, slogan_picture_3}, {16, slogan_picture_3},  {17, greetings_picture}, {18, greetings_picture},
        {20, nullptr}, {40, nullptr},         {43, greetings_picture}, {44, slogan_picture_4},  {60, slogan_picture_4},
        {13, nullptr}, {45, nullptr},
    };
    for (const Case& c : cases) {
        music_pos = static_cast<uint16_t>(0x0A00 | c.row);
        std::memset(frame, 0, 64000);
        draw_triple_cloud_scene();
        if (c.picture == nullptr) {
            EXPECT_EQ(frame_copy(), std::vector<uint8_t>(64000, 0)) << "row " << int(c.row);
        } else {
            EXPECT_EQ(frame_copy(), std::vector<uint8_t>(c.picture, c.picture + 64000)) << "row " << int(c.row);
        }
    }
}

TEST_F(GlowScenes, TripleSceneRestoresTheAnglesItTurns)
{
    place(cloud_b, 500.0f);
    set_object_field<int16_t>(cloud_b, offsetof(Object3D, second_angle), 32000);
    set_object_field<int16_t>(cloud_b, offsetof(Object3D, third_angle), -1);
    // Order 10, row 20: the clouds are drawn but no picture covers them, so the frame can be
    // compared with plain draws.
    music_pos = 0x0A14;
    draw_triple_cloud_scene();
    EXPECT_EQ(object_field<int16_t>(cloud_b, offsetof(Object3D, second_angle)), 32000);
    EXPECT_EQ(object_field<int16_t>(cloud_b, offsetof(Object3D, third_angle)), -1);
    const std::vector<uint8_t> tripled = frame_copy();

    // The same three copies drawn one by one at their angles.
    struct Turn {
        int16_t second, third;
    };
    // Each turn starts from the original angles; they do not add up. The second angle passes the
    // 16-bit limit, 32000 + 2048 = 34048, stored as -31488, and the third goes from -1 to 2047.
    const Turn turns[] = {{32000, -1}, {32000 + 0x800 - 65536, -1}, {32000, 0x800 - 1}};
    std::memset(frame, 0, 64000);
    for (const Turn& t : turns) {
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, second_angle), t.second);
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, third_angle), t.third);
        draw_glow_object(cloud_b);
    }
    EXPECT_EQ(tripled, frame_copy());
    std::memset(frame, 0, 64000);
    draw_glow_object(cloud_b);
    EXPECT_NE(tripled, frame_copy()) << "one copy alone is not the picture";
}

TEST_F(GlowScenes, TripleSceneDoesNothingOutsideOrderTen)
{
    place(cloud_b, 500.0f);
    const std::vector<uint8_t> before = object_copy(cloud_b, cloud_b_size);
    for (uint16_t order = 0; order < 14; ++order) {
        if (order == 10) continue;
        // Row 17 shows a picture in order 10, so only the order can keep the frame empty here.
        music_pos = static_cast<uint16_t>(order << 8 | 17);
        draw_triple_cloud_scene();
        EXPECT_EQ(frame_copy(), std::vector<uint8_t>(64000, 0)) << "order " << order;
        EXPECT_EQ(object_copy(cloud_b, cloud_b_size), before) << "order " << order;
    }
}
