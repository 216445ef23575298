/*
 * Tests the window scaler from the inside out: first where the picture sits in a window, then the
 * taps that say which screen rows or columns feed an output pixel, then whole scaled pictures. The
 * expected values come from small independent calculations here, from the capture's nearest
 * scaler, or from the taps that earlier tests have checked. Screens are made from fixed seeds, and
 * windows are buffers with marker bytes around the pixels, so that a write outside the width
 * shows. The last test runs the real program once for each way of presenting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "backends/window_scaler.h"
#include "capture/frame_scaler.h"
#include "capture/png_writer.h"
#include "platform/dac_colours.h"
#include "platform/platform.h"
#include "tests/support/media_support.h"

namespace {

// A picture as the scaler takes it: one index byte per pixel, rows screen_width apart, and a table
// of 256 colours. Everything starts at zero, so a test that sets one colour sees 0 wherever
// another index was used.
struct Screen {
    std::vector<uint8_t> indices = std::vector<uint8_t>(screen_bytes);
    uint32_t colours[256] = {};
};

// Random indices through random 32-bit colours (all four bytes used, so a
// blend that leaks between bytes shows).
Screen random_screen(uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failure repeats with the
    // same picture. The indices are drawn before the colours; swapping the loops would change
    // both.
    Screen screen;
    std::mt19937 random(seed);
    for (uint8_t& index : screen.indices) index = static_cast<uint8_t>(random());
    for (uint32_t& colour : screen.colours) colour = static_cast<uint32_t>(random());
    return screen;
}

// A window's pixels with room past each row, filled with a marker that the
// scaler must never touch outside the window's width.
struct Window {
    // The pitch is in bytes, 12 more than the pixels need: 3852 for a width of 960. It must stay
    // declared before bytes, because members are initialised in that order and bytes takes its
    // size from pitch.
    int width, height, pitch;
    std::vector<uint8_t> bytes;
    static constexpr uint8_t marker = 0xA5;
    // The 16 bytes after the last row catch a scaler that stores in wide steps and runs past the
    // end of the buffer.
    Window(int w, int h) : width(w), height(h), pitch(w * 4 + 12), bytes(size_t(pitch) * size_t(h) + 16, marker) {}
    uint32_t at(int x, int y) const
    {
        // Copied out because reading the byte vector through a uint32_t pointer would break the
        // aliasing rules. x and y are not checked, so they must lie inside the window.
        uint32_t pixel;
        std::memcpy(&pixel, &bytes[size_t(y) * size_t(pitch) + size_t(x) * 4], 4);
        return pixel;
    }
    // Looks at the 12 bytes past each row, then at the 16 after the last row. A stray write of the
    // marker's own value would go unnoticed.
    bool padding_untouched() const
    {
        for (int y = 0; y < height; ++y)
            for (int i = width * 4; i < pitch; ++i)
                if (bytes[size_t(y) * size_t(pitch) + size_t(i)] != marker) return false;
        for (size_t i = size_t(pitch) * size_t(height); i < bytes.size(); ++i)
            if (bytes[i] != marker) return false;
        return true;
    }
};

// The top byte is set, so the border differs from the zeros of an unset colour as well as from the
// marker.
constexpr uint32_t black = 0xFF000000u;

// Lays the picture out for the window's own size and draws it with the border painted. The test
// that leaves the border alone calls sharp_scale itself.
void scale(Window& window, const Screen& screen)
{
    SharpLayout layout = sharp_layout(window.width, window.height);
    sharp_scale(layout, screen.indices.data(), screen.colours, black, true, window.bytes.data(), window.pitch);
}

// Each byte of a and b weighted (256 - w) : w, rounded.
uint32_t expected_mix(uint32_t a, uint32_t b, uint32_t w)
{
    // With bytes 10 and 20 and w = 64, (10 * 192 + 20 * 64 + 128) >> 8 is 3328 >> 8, which is 13:
    // the exact 12.5 rounded up. The largest sum, 255 * 256 + 128, still shifts down to 255, so no
    // byte carries into the next. A weight of 0 gives a back unchanged.
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t x = a >> shift & 0xFF, y = b >> shift & 0xFF;
        mixed |= ((x * (256 - w) + y * w + 128) >> 8) << shift;
    }
    return mixed;
}

}  // namespace

TEST(WindowPictureArea, IsTheLargestCentredFourThreeRectangle)
{
    // At 1280 x 1024 the width decides: 1280 * 3 / 4 is 960 rows, and the 64 left over put 32
    // above. At 1920 x 1080 the height decides: 1440 columns with 240 on each side. An odd spare
    // pixel, as at 961, goes to the right. A window one pixel wide has room for no picture, so its
    // area is empty.
    struct Case {
        int width, height;
        PictureArea area;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}}, {1280, 1024, {0, 32, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}},
        {961, 720, {0, 0, 960, 720}}, {200, 150, {0, 0, 200, 150}},     {1, 720, {0, 360, 0, 0}},
    };
    for (const Case& c : cases) {
        PictureArea got = window_picture_area(c.width, c.height);
        EXPECT_EQ(got.x, c.area.x) << c.width << "x" << c.height;
        EXPECT_EQ(got.y, c.area.y) << c.width << "x" << c.height;
        EXPECT_EQ(got.width, c.area.width) << c.width << "x" << c.height;
        EXPECT_EQ(got.height, c.area.height) << c.width << "x" << c.height;
    }
}

TEST(SharpTaps, AWholeFactorIsNearestWithoutBlending)
{
    struct Case {
        int count, source;
    } cases[] = {{320, 320}, {640, 320}, {960, 320}, {1600, 320}, {200, 200}, {600, 200}, {1200, 200}};
    for (const Case& c : cases) {
        std::vector<SharpTap> taps = sharp_taps(c.count, c.source);
        ASSERT_EQ(taps.size(), size_t(c.count));
        // The division is exact, since each count in the table is a multiple of its source. For
        // 960 from 320 the factor is 3, so outputs 0, 1 and 2 all take column 0 and output 3 takes
        // column 1.
        int factor = c.count / c.source;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(taps[size_t(i)].first, i / factor) << c.count << " from " << c.source << " at " << i;
            EXPECT_EQ(taps[size_t(i)].weight, 0) << c.count << " from " << c.source << " at " << i;
        }
    }
}

// 720 rows are 3.6 a screen row: two or three sharp ones and between two
// screen rows at most one blend of them, which shares the height out.
TEST(SharpTaps, SevenHundredTwentyRowsGiveEachScreenRowSharpRowsAndAtMostOneBlendBelow)
{
    std::vector<SharpTap> rows = sharp_taps(720, screen_height);
    std::vector<int> sharp(screen_height, 0), blended(screen_height, 0);
    std::vector<double> height(screen_height, 0);
    // Holds the last sharp row seen. Starting at -1 also means that the first output row must be
    // sharp, because a blend there would have to name row -1 as its first.
    int previous = -1;
    for (const SharpTap& tap : rows) {
        if (tap.weight == 0) {
            EXPECT_GE(int(tap.first), previous) << "rows go top to bottom";
            ++sharp[tap.first];
            height[tap.first] += 1;
            previous = tap.first;
        } else {
            EXPECT_EQ(tap.second, tap.first + 1);
            EXPECT_EQ(int(tap.first), previous) << "a blend lies between the rows it blends";
            ++blended[tap.first];
            // A blend counts towards both rows by its weight: a weight of 64 gives three quarters
            // of an output row to the first and one quarter to the second. Each tap adds exactly
            // one in all, so the heights sum to 720.
            height[tap.first] += (256 - tap.weight) / 256.0;
            height[tap.second] += tap.weight / 256.0;
        }
    }
    for (int row = 0; row < screen_height; ++row) {
        // Sharp rows alone cannot make 3.6, so the rest must come from the blends above and below
        // the screen row.
        EXPECT_TRUE(sharp[size_t(row)] == 2 || sharp[size_t(row)] == 3) << "row " << row << ": " << sharp[size_t(row)];
        EXPECT_LE(blended[size_t(row)], 1) << "row " << row;
        EXPECT_NEAR(height[size_t(row)], 3.6, 0.07) << "row " << row;
    }
}

// However large the window, no screen pixel comes out more than a third of
// an output pixel taller or wider than it should be, and no edge is
// smeared over more than one output pixel.
TEST(SharpTaps, EveryScreenPixelGetsItsShareAtEverySize)
{
    for (int source : {screen_width, screen_height}) {
        // Starts at the source size, so this covers enlarging only; smaller outputs are among the
        // cases of the next test.
        for (int count = source; count <= 2200; ++count) {
            std::vector<SharpTap> taps = sharp_taps(count, source);
            std::vector<double> share(size_t(source), 0);
            std::vector<int> blends(size_t(source), 0);
            for (const SharpTap& tap : taps) {
                share[tap.first] += (256 - tap.weight) / 256.0;
                // The second index is used here even when its weight is 0, so a sharp tap must
                // also name a second that lies inside the source.
                share[tap.second] += tap.weight / 256.0;
                if (tap.weight != 0) ++blends[tap.first];
            }
            for (int i = 0; i < source; ++i) {
                ASSERT_NEAR(share[size_t(i)], double(count) / source, 0.34)
                    << count << " from " << source << " at " << i;
                ASSERT_LE(blends[size_t(i)], 1) << count << " from " << source << " at " << i;
            }
        }
    }
}

// The linear pass samples the blown-up picture at each output pixel's
// centre; its weight is the fraction past the texel centre before it.
TEST(SharpTaps, BlendWeightsAreTheSampleFractionInTwoHundredFiftySixths)
{
    struct Case {
        int count, source;
    } cases[] = {{720, 200}, {1080, 200}, {960, 200}, {1440, 320}, {1000, 320}, {250, 200}, {150, 200}, {7, 320}};
    for (const Case& c : cases) {
        std::vector<SharpTap> taps = sharp_taps(c.count, c.source);
        // The blow-up factor is the count over the source, rounded up: 720 from 200 gives 919 /
        // 200 = 4, so 800 texels. An output smaller than its source keeps factor 1.
        int factor = std::max(1, (c.count + c.source - 1) / c.source);
        int texels = c.source * factor;
        for (int i = 0; i < c.count; ++i) {
            // For 720 from 200, output 3 samples at 3.5 * 800 / 720 - 0.5 = 3.389. That lies
            // between texel 3, in screen row 0, and texel 4, in screen row 1, so the weight is
            // 0.389 * 256 = 99.6, rounded to 100.
            double at = (i + 0.5) * texels / c.count - 0.5;
            int texel = static_cast<int>(std::floor(at));
            double fraction = at - texel;
            // Dividing by the factor turns a texel back into its screen pixel. The clamp keeps the
            // neighbour of the last texel inside the picture.
            int first = std::min(texel, texels - 1) / factor, second = std::min(texel + 1, texels - 1) / factor;
            const SharpTap& tap = taps[size_t(i)];
            std::string where =
                std::to_string(c.count) + " from " + std::to_string(c.source) + " at " + std::to_string(i);
            // Both texels lie in the same screen pixel, as for output 0 above, so there is nothing
            // to blend.
            if (first == second) {
                EXPECT_EQ(tap.first, first) << where;
                EXPECT_EQ(tap.weight, 0) << where;
            } else if (tap.weight == 0) {
                // Rounded to one side: the nearer of the two.
                EXPECT_EQ(tap.first, fraction < 0.5 ? first : second) << where;
                // A weight of 0 between two different pixels is right only within half a step of
                // either one. The 1e-9 here and below allows for floating-point error in the
                // expected value.
                EXPECT_LE(std::min(fraction, 1 - fraction) * 256, 0.5 + 1e-9) << where;
            } else {
                EXPECT_EQ(tap.first, first) << where;
                EXPECT_EQ(tap.second, second) << where;
                EXPECT_LE(std::abs(tap.weight - fraction * 256), 0.5 + 1e-9) << where;
            }
        }
    }
}

TEST(SharpScale, SixteenHundredByTwelveHundredIsExactlyTheNearestPicture)
{
    // Five by six, whole in both directions: the capture's nearest scaler
    // gives the same picture.
    Screen screen = random_screen(1);
    // The random colours are replaced by ones made from a 6-bit palette, because the capture
    // scaler takes the palette and the window scaler takes finished colours. Both must describe
    // the same picture.
    std::vector<uint8_t> dac(palette_bytes);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) dac[size_t(3 * i + c)] = static_cast<uint8_t>((i * 7 + c * 23) % 64);
        // Packed as red, green, blue from the high end, which a little-endian machine stores as
        // the bytes blue, green, red, 0: the order of bgrx. The comparison below covers that
        // fourth byte too.
        screen.colours[i] = uint32_t(dac_to_8bit(dac[size_t(3 * i)])) << 16 |
                            uint32_t(dac_to_8bit(dac[size_t(3 * i + 1)])) << 8 | dac_to_8bit(dac[size_t(3 * i + 2)]);
    }
    Window window(1600, 1200);
    scale(window, screen);
    std::vector<uint8_t> nearest(size_t(1600) * 1200 * 4);
    scale_frame(frame_layout({1600, 1200}, ScaleMode::integer), screen.indices.data(), dac.data(), PixelFormat::bgrx,
                nearest.data());
    // Compared row by row because the window's rows are 6412 bytes apart and the capture's 6400.
    for (int y = 0; y < 1200; ++y)
        ASSERT_EQ(std::memcmp(&window.bytes[size_t(y) * size_t(window.pitch)], &nearest[size_t(y) * 6400], 6400), 0)
            << "row " << y;
    EXPECT_TRUE(window.padding_untouched());
}

TEST(SharpScale, EveryPixelIsItsTapsColoursMixed)
{
    struct Case {
        int width, height;
    } cases[] = {{960, 720}, {1000, 700}, {1280, 1024}, {1920, 1080}, {200, 150}};
    Screen screen = random_screen(2);
    for (const Case& c : cases) {
        Window window(c.width, c.height);
        scale(window, screen);
        PictureArea area = window_picture_area(c.width, c.height);
        // Taps are made for the picture's area, not the window: at 1280 x 1024 the rows are those
        // of 960, drawn from y = 32 on.
        std::vector<SharpTap> columns = sharp_taps(area.width, screen_width),
                              rows = sharp_taps(area.height, screen_height);
        for (int y = 0; y < area.height; ++y) {
            const SharpTap& row = rows[size_t(y)];
            for (int x = 0; x < area.width; ++x) {
                const SharpTap& column = columns[size_t(x)];
                // The two screen rows blended first, then the two columns.
                auto blended = [&](int column_index) {
                    // Where row.weight is 0, expected_mix returns this colour alone, so sharp rows
                    // need no case of their own.
                    uint32_t a =
                        screen.colours[screen.indices[size_t(row.first) * screen_width + size_t(column_index)]];
                    uint32_t b =
                        screen.colours[screen.indices[size_t(row.second) * screen_width + size_t(column_index)]];
                    return expected_mix(a, b, row.weight);
                };
                // Each mix rounds to whole byte values, so blending columns before rows could
                // differ in the lowest bit. The exact comparison therefore fixes the order as well
                // as the weights.
                uint32_t expected = expected_mix(blended(column.first), blended(column.second), column.weight);
                ASSERT_EQ(window.at(area.x + x, area.y + y), expected)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(window.padding_untouched()) << c.width << "x" << c.height;
    }
}

TEST(SharpScale, FillsTheBorderBlackAndAOneColourScreenStaysOneColourAtAnySize)
{
    struct Case {
        int width, height;
    } cases[] = {{960, 720}, {1280, 1024}, {1920, 1080}, {961, 723}, {200, 150}, {7, 5}, {2, 2}, {1, 720}, {1, 1}};
    Screen screen;
    std::memset(screen.indices.data(), 9, screen.indices.size());
    // Four different byte values, so swapped bytes would show. Mixing a byte x with itself gives
    // (256 * x + 128) >> 8 = x at any weight, so blending must not shift the colour at all.
    screen.colours[9] = 0x12345678u;
    for (const Case& c : cases) {
        Window window(c.width, c.height);
        scale(window, screen);
        // For 1 x 720 the area is empty, so no pixel counts as inside and the whole window must be
        // black.
        PictureArea area = window_picture_area(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                ASSERT_EQ(window.at(x, y), inside ? 0x12345678u : black)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        EXPECT_TRUE(window.padding_untouched()) << c.width << "x" << c.height;
    }
}

TEST(SharpScale, WithoutTheBorderLeavesEverythingOutsideThePicture)
{
    Screen screen = random_screen(3);
    Window window(1280, 1024);
    SharpLayout layout = sharp_layout(window.width, window.height);
    sharp_scale(layout, screen.indices.data(), screen.colours, black, false, window.bytes.data(), window.pitch);
    uint32_t untouched = 0xA5A5A5A5u;
    // The picture covers rows 32 to 991, so these are the window's first pixel, the last one of
    // the row just above the picture and the first one of the row just below it.
    EXPECT_EQ(window.at(0, 0), untouched);
    EXPECT_EQ(window.at(1279, 31), untouched);
    EXPECT_EQ(window.at(0, 992), untouched);
    // Compares a random colour with the marker; the fixed seed makes the outcome the same on each
    // run.
    EXPECT_NE(window.at(0, 32), untouched);
}

// The page's canvas is already laid out, a device pixel off 4:3 where the
// browser snaps it: the picture fills it whole, its taps those of its size.
TEST(SharpScale, APictureLayoutFillsItsOutputExactly)
{
    Screen screen = random_screen(4);
    for (auto [width, height] : {std::pair{1169, 877}, {1092, 819}, {750, 563}, {2400, 1800}, {320, 200}}) {
        // Takes the given size as the picture itself: 1169 x 877 is not quite 4:3, and 320 x 200
        // is far from it, yet neither may get a border.
        SharpLayout layout = sharp_picture_layout(width, height);
        EXPECT_EQ(layout.area.x, 0);
        EXPECT_EQ(layout.area.y, 0);
        EXPECT_EQ(layout.area.width, width);
        EXPECT_EQ(layout.area.height, height);
        std::vector<SharpTap> columns = sharp_taps(width, screen_width), rows = sharp_taps(height, screen_height);
        ASSERT_EQ(layout.columns.size(), columns.size());
        ASSERT_EQ(layout.rows.size(), rows.size());
        for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(layout.columns[i].weight, columns[i].weight);
        Window window(width, height);
        sharp_scale(layout, screen.indices.data(), screen.colours, black, true, window.bytes.data(), window.pitch);
        // The outermost output pixels must be pure corner pixels of the screen; a tap that reached
        // past an edge or blended there would change them.
        EXPECT_EQ(window.at(0, 0), screen.colours[screen.indices[0]]) << width << "x" << height;
        EXPECT_EQ(window.at(width - 1, height - 1), screen.colours[screen.indices[screen_bytes - 1]])
            << width << "x" << height;
        EXPECT_TRUE(window.padding_untouched()) << width << "x" << height;
    }
}

// Both ways of presenting run the show in a window (SDL's dummy display:
// no display server needed) and end it normally.
TEST(WindowPresentation, EitherWayShowsTheShowAndEndsCleanly)
{
    for (const char* way : {"software", "renderer"}) {
        ScratchFolder folder(std::string("window-") + way);
        ::setenv("AFTERGLOW_PRESENT", way, 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The variables are set just before the run, for the program to inherit, and removed
        // straight after, before any assertion, so that later tests start without them.
        RunResult run = run_afterglow(folder.path, {"--max-seconds", "1", "--no-sound", "--frame-log", "frames.log"});
        ::unsetenv("AFTERGLOW_PRESENT");
        ::unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(run.exit_code, 0) << way << ": " << run.errors;
        // An empty error text also rules out warnings, such as one about falling back to the other
        // way.
        EXPECT_EQ(run.errors, "") << way;
        std::vector<LoggedFrame> frames = read_frame_log(folder.path + "/frames.log");
        // A loose floor: it shows that frames keep coming, not at what rate.
        EXPECT_GT(frames.size(), 10u) << way << ": the show presents frames";
    }
}
