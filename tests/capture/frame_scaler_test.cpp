/*
 * Checks how a 320 x 200 screen is placed and scaled into larger or smaller pictures. A layout
 * holds, for each output column and row, the screen column or row it shows, or a negative number
 * for border. The first tests check those two maps alone, by size and mode. The last passes a
 * layout to the scaler with a made-up screen and palette, then works out the expected colours from
 * the same maps, so it relies on the layout tests for the placing itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture/frame_scaler.h"
#include "capture/png_writer.h"
#include "platform/dac_colours.h"
#include "platform/platform.h"

namespace {

struct Rect {
    int x, y, width, height;
};

// The span of output positions that show the screen, checking on the way
// that it is one run with the border outside it.
void picture_span(const std::vector<int>& map, int& start, int& length)
{
    // Stays -1 with length 0 if the map is all border.
    start = -1;
    length = 0;
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] < 0) continue;
        if (start < 0) start = static_cast<int>(i);
        // In {-1, 0, 0, -1, 1} the run starts at 1 and has length 2 when i is 4, so 4 against 3
        // reports the hole.
        EXPECT_EQ(static_cast<int>(i), start + length) << "the picture has a hole at " << i;
        ++length;
    }
}

}  // namespace

struct LayoutCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    FrameSize size;
    ScaleMode mode;
    Rect picture;
};

class FrameLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutTest, PlacesTheScreenAtFourThreeCentredWithEveryPixelShown)
{
    const LayoutCase& c = GetParam();
    FrameLayout layout = frame_layout(c.size, c.mode);
    ASSERT_EQ(layout.source_column.size(), size_t(c.size.width));
    ASSERT_EQ(layout.source_row.size(), size_t(c.size.height));
    Rect got{};
    picture_span(layout.source_column, got.x, got.width);
    picture_span(layout.source_row, got.y, got.height);
    EXPECT_EQ(got.x, c.picture.x);
    EXPECT_EQ(got.y, c.picture.y);
    EXPECT_EQ(got.width, c.picture.width);
    EXPECT_EQ(got.height, c.picture.height);
    // Left to right and top to bottom, and unless the picture is smaller
    // than the screen, each screen column and row at least once.
    if (got.width < screen_width || got.height < screen_height) return;
    for (const auto* map : {&layout.source_column, &layout.source_row}) {
        int expected_next = 0;
        for (int source : *map) {
            if (source < 0) continue;
            // Starting from 0 and allowing only a repeat or a step of one means the map can't skip
            // or go back: 0, 0, 1, 1 passes, 0, 2 fails.
            EXPECT_TRUE(source == expected_next - 1 || source == expected_next) << "skips to " << source;
            if (source == expected_next) ++expected_next;
        }
        // Catches a map that stops before the last screen column or row, which the loop alone
        // would accept.
        EXPECT_EQ(expected_next, map == &layout.source_column ? screen_width : screen_height);
    }
}

// At 1920 x 1080 the integer mode gives each column 4 pixels, so 1280 x 960 with borders of (1920
// - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Rows then get 4.8 pixels on average: only the
// column step is whole.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameLayoutTest,
    ::testing::Values(LayoutCase{"Screen", {320, 200}, ScaleMode::integer, {0, 0, 320, 200}},
                      LayoutCase{"Default", {1600, 1200}, ScaleMode::integer, {0, 0, 1600, 1200}},
                      LayoutCase{"ClassicVga", {640, 480}, ScaleMode::integer, {0, 0, 640, 480}},
                      LayoutCase{"FullHdWhole", {1920, 1080}, ScaleMode::integer, {320, 60, 1280, 960}},
                      LayoutCase{"FullHdFit", {1920, 1080}, ScaleMode::fit, {240, 0, 1440, 1080}},
                      LayoutCase{"UltraHdWhole", {3840, 2160}, ScaleMode::integer, {480, 0, 2880, 2160}},
                      LayoutCase{"TallFit", {1000, 1000}, ScaleMode::fit, {0, 125, 1000, 750}},
                      LayoutCase{"TooSmallForAWholeStep", {200, 150}, ScaleMode::integer, {0, 0, 200, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLayout, DefaultSizeMakesEveryScreenPixelAFiveBySixBlock)
{
    FrameLayout layout = frame_layout(capture_default_size, ScaleMode::integer);
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(layout.source_column[size_t(x)], x / 5);
    for (int y = 0; y < 1200; ++y) ASSERT_EQ(layout.source_row[size_t(y)], y / 6);
}

TEST(ScaleFrame, ShowsEachPixelThroughTheDacInEitherByteOrderWithABlackBorder)
{
    std::vector<uint8_t> screen(screen_bytes), dac(palette_bytes);
    // The row number added in keeps rows distinct; with i * 7 alone they would repeat every four
    // rows, as 4 * 320 * 7 is a multiple of 256.
    for (int i = 0; i < screen_bytes; ++i) screen[size_t(i)] = static_cast<uint8_t>((i * 7 + i / 320) & 0xFF);
    // Values stay within 0 to 63, and neighbouring components differ, so swapped channels show up.
    for (int i = 0; i < palette_bytes; ++i) dac[size_t(i)] = static_cast<uint8_t>((i * 5 + 1) % 64);
    FrameLayout layout = frame_layout(FrameSize{1920, 1080}, ScaleMode::fit);
    for (PixelFormat format : {PixelFormat::rgb, PixelFormat::bgrx}) {
        const int step = bytes_per_pixel(format);
        // Filled with a non-zero byte so that border or fourth bytes left unwritten fail the
        // checks for 0.
        std::vector<uint8_t> out(size_t(1920) * 1080 * size_t(step), 0xAA);
        scale_frame(layout, screen.data(), dac.data(), format, out.data());
        for (int y = 0; y < 1080; y += 7) {
            // A step of 3 is below the 4.5 pixels a screen column takes, so no column is missed;
            // the row step of 7 passes over some rows.
            for (int x = 0; x < 1920; x += 3) {
                const uint8_t* pixel = &out[(size_t(y) * 1920 + size_t(x)) * size_t(step)];
                int column = layout.source_column[size_t(x)], row = layout.source_row[size_t(y)];
                uint8_t red = 0, green = 0, blue = 0;
                if (column >= 0 && row >= 0) {
                    uint8_t index = screen[size_t(row * screen_width + column)];
                    red = dac_to_8bit(dac[3 * index]);
                    green = dac_to_8bit(dac[3 * index + 1]);
                    blue = dac_to_8bit(dac[3 * index + 2]);
                }
                if (format == PixelFormat::rgb) {
                    ASSERT_EQ(pixel[0], red) << x << "," << y;
                    ASSERT_EQ(pixel[1], green);
                    ASSERT_EQ(pixel[2], blue);
                } else {
                    ASSERT_EQ(pixel[0], blue) << x << "," << y;
                    ASSERT_EQ(pixel[1], green);
                    ASSERT_EQ(pixel[2], red);
                    ASSERT_EQ(pixel[3], 0);
                }
            }
        }
    }
}
