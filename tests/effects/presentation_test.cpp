/*
 * Checks the last step of drawing: how the 64000-byte frame is mixed with the history, shown and
 * wiped for the next picture. The fixture gets the frame block, fills it with 0x5A and then sets
 * up the history and the blend table, so that a stray write on either side of the frame can be
 * seen. The presenting tests fill the frame with noise, keep copies, call one presenter and
 * compare the host's screen with what they kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

class Presentation : public ::testing::Test {
protected:
    void SetUp() override
    {
        block = set_up_drawing();
        std::memset(block, 0x5A, frame_block_size);
        alloc_history();
        build_blend_table(show_palette);
    }
    void fill_frame_with_noise()
    {
        std::mt19937 random(7);
        // The fixed seed gives the same noise in each run; the cast keeps the low byte of each
        // 32-bit number.
        for (int i = 0; i < 64000; ++i) frame[i] = static_cast<uint8_t>(random());
    }
    void expect_frame_clear_and_margins_untouched()
    {
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(frame[i], 0) << i;
        for (uint32_t i = 0; i < frame_offset_in_block; ++i) ASSERT_EQ(block[i], 0x5A);
        for (uint32_t i = frame_offset_in_block + 64000; i < frame_block_size; ++i) ASSERT_EQ(block[i], 0x5A);
    }
    uint8_t* block = nullptr;
};

}  // namespace

TEST_F(Presentation, BlendTableIsSymmetricAndMixesLikeWithLikeToTheFirstEqualColour)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) ASSERT_EQ(blend_table[a * 256 + b], blend_table[b * 256 + a]);
    for (int a = 0; a < 256; ++a) {
        int first_equal = 0;
        while (std::memcmp(show_palette + 3 * first_equal, show_palette + 3 * a, 3) != 0) ++first_equal;
        // a * 257 is a * 256 + a, the table's diagonal. A colour that stands in the palette more
        // than once comes out as its lowest index, which is how 63 gives 31 below.
        EXPECT_EQ(blend_table[a * 257], first_equal) << a;
    }
    EXPECT_EQ(blend_table[32 * 257], 0) << "every bank starts with black";
    EXPECT_EQ(blend_table[63 * 257], 31) << "and ends with white";
}

TEST(NearestColour, PrefersTheLowerIndexOnATie)
{
    uint8_t palette[768] = {};
    palette[3 * 5 + 0] = 10;  // entry 5 and entry 9 are both at distance 2 from (11, 1, 0)
    palette[3 * 9 + 0] = 12;
    palette[3 * 9 + 1] = 1;
    palette[3 * 9 + 2] = 1;
    for (int i = 10; i < 256; ++i) palette[3 * i + 2] = 63;
    palette[3 * 5 + 1] = 2;
    // Entry 5 is now (10, 2, 0) and entry 9 is (12, 1, 1), each off by one in two channels.
    EXPECT_EQ(nearest_colour(11, 1, 0, palette), 5);
    EXPECT_EQ(nearest_colour(0, 0, 0, palette), 0);
}

TEST_F(Presentation, MotionBlurShowsWhatItKeepsAndClearsTheFrame)
{
    fill_frame_with_noise();
    // Both are copied first, since presenting overwrites the history and zeroes the frame.
    std::vector<uint8_t> drawn(frame, frame + 64000), before(history_frame, history_frame + 64000);
    uint64_t shown = host_frames_shown();
    present_motion_blur();
    EXPECT_EQ(host_frames_shown(), shown + 1);
    for (int i = 0; i < 64000; ++i) {
        ASSERT_EQ(history_frame[i], blend_table[before[i] * 256 + drawn[i]]) << i;
        ASSERT_EQ(host_screen()[i], history_frame[i]) << i;
    }
    expect_frame_clear_and_margins_untouched();
}

TEST_F(Presentation, FreshHistoryBlendsWithTheHeapsFillPattern)
{
    for (int i = 0; i < 64000; ++i) EXPECT_EQ(history_frame[i], 0xAA);
}

TEST_F(Presentation, BlendIntoHistoryLeavesTheScreenAlone)
{
    std::vector<uint8_t> screen(host_screen(), host_screen() + 64000);
    fill_frame_with_noise();
    blend_into_history();
    EXPECT_EQ(std::vector<uint8_t>(host_screen(), host_screen() + 64000), screen);
    expect_frame_clear_and_margins_untouched();
}

TEST_F(Presentation, PlainPresenterShowsTheFrameAsDrawn)
{
    fill_frame_with_noise();
    std::vector<uint8_t> drawn(frame, frame + 64000);
    present_frame();
    EXPECT_EQ(std::vector<uint8_t>(host_screen(), host_screen() + 64000), drawn);
    expect_frame_clear_and_margins_untouched();
}
