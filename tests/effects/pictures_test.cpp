/*
 * Checks the flat pictures laid over the frame: first the three overlay rules value by value, then
 * the two routines that choose a picture and moment from music_pos. The reveal also depends on
 * reveal_counter and reveal_buffer, which carry its progress from one call to the next, so its
 * calls have to be made in sequence from a fresh start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_up_drawing();
        reveal_buffer = mem_alloc(reveal_buffer_size);
        // The reveal builds on what this buffer and the counter hold, so both start at zero for
        // every test.
        std::memset(reveal_buffer, 0, 64000);
        reveal_counter = 0;
        picture.assign(64000, 0);
    }
    std::vector<uint8_t> picture;
};

}  // namespace

TEST_F(Pictures, OverlaysFollowTheirValueTables)
{
    // Picture values against one frame value each, for the three overlays.
    const uint8_t picture_values[] = {0, 1, 30, 31, 32, 255};
    const uint8_t frame_value = 200;
    struct Expected {
        void (*overlay)(const uint8_t*);
        uint8_t results[6];
    };
    // Zero is transparent in the first two. Lifting changes only that case: 200 + 128 = 328 wraps
    // to 72. The inverted overlay writes 31 - value in eight bits, so 31 becomes the transparent
    // one, 32 gives 255 and 255 gives 32.
    const Expected table[] = {
        {overlay_picture, {200, 1, 30, 31, 32, 255}},
        {overlay_picture_lifted, {72, 1, 30, 31, 32, 255}},
        {overlay_picture_inverted, {31, 30, 1, 200, 255, 32}},
    };
    for (const Expected& e : table) {
        for (int i = 0; i < 6; ++i) {
            picture[i] = picture_values[i];
            frame[i] = frame_value;
        }
        e.overlay(picture.data());
        for (int i = 0; i < 6; ++i) EXPECT_EQ(frame[i], e.results[i]) << "picture value " << int(picture_values[i]);
    }
}

TEST_F(Pictures, CreditsFlashOnTheBeatsOfOrderZero)
{
    struct Case {
        uint16_t position;
        const uint8_t* shown;
    };
    // Order 0 shows the first picture on beats below row 32 and the second from row 32 on. Rows
    // 0x1D and 0x1F are off the beat, and orders 1 and 9 show nothing even on it.
    const Case cases[] = {{0x0000, credit_picture_1}, {0x001C, credit_picture_1}, {0x001D, nullptr}, {0x001F, nullptr},
                          {0x0020, credit_picture_2}, {0x003C, credit_picture_2}, {0x0100, nullptr}, {0x0904, nullptr}};
    for (const Case& c : cases) {
        std::memset(frame, 0, 64000);
        // Cleared for each case, so a flag set by an earlier flash cannot hide a missing one.
        motion_blur_on = 0;
        music_pos = c.position;
        flash_credits();
        std::vector<uint8_t> expected(64000, 0);
        if (c.shown)
            for (int i = 0; i < 64000; ++i) expected[i] = c.shown[i];
        EXPECT_EQ(std::vector<uint8_t>(frame, frame + 64000), expected) << std::hex << c.position;
        EXPECT_EQ(motion_blur_on, c.shown ? 1 : 0);
    }
}

TEST_F(Pictures, RevealGrowsInFiveStagesThenShowsTheWholeSlogan)
{
    auto inside = [](int x, int y, int rx, int ry, int w, int h) {
        return x >= rx && x < rx + w && y >= ry && y < ry + h;
    };
    // After each qualifying frame, which pixels of the slogan the frame shows.
    auto revealed = [&](int frames, int x, int y) {
        if (frames > 25) return true;
        bool r = inside(x, y, 0, 0, 168, 82);
        if (frames > 5) r = r || inside(x, y, 0, 82, 207, 68) || inside(x, y, 0, 150, 218, 50);
        if (frames > 10) r = r || inside(x, y, 168, 20, 130, 24);
        if (frames > 15) r = r || inside(x, y, 204, 45, 88, 104);
        if (frames > 20) r = r || inside(x, y, 290, 140, 12, 8);
        return r;
    };
    music_pos = 0x0401;
    reveal_step();
    EXPECT_EQ(reveal_counter, 0) << "off the beat nothing happens";
    music_pos = 0x0300;
    reveal_step();
    EXPECT_EQ(reveal_counter, 0) << "outside order 4 nothing happens";
    for (int qualifying = 1; qualifying <= 27; ++qualifying) {
        // The frame is emptied each time, so areas opened in earlier stages must be drawn again by
        // the call itself.
        std::memset(frame, 0, 64000);
        // The row stays a multiple of 4 below 64: frame 15 uses row 60 and frame 16 returns to row
        // 0.
        music_pos = 0x0400 | static_cast<uint16_t>(4 * (qualifying % 16));
        reveal_step();
        // The counter stops at 25, which from then on stands for the finished picture.
        EXPECT_EQ(reveal_counter, std::min(qualifying, 25));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                uint8_t expected = revealed(qualifying, x, y) ? slogan_picture_2[y * 320 + x] : 0;
                ASSERT_EQ(frame[y * 320 + x], expected) << "frame " << qualifying << " at " << x << "," << y;
            }
    }
}
