#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/host.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/plain_then_fast.h"
#include "tests/support/test_host.h"

// Every fast path of the effects gives exactly the bytes of its plain
// version, on the show's data and on random inputs.

namespace {

std::vector<uint8_t> blend_table_of(const std::vector<uint8_t>& palette)
{
    build_blend_table(palette.data());
    return std::vector<uint8_t>(blend_table, blend_table + table_size);
}

// A palette whose levels are `levels` (at least 2) evenly spaced values
// from 0 to `top`: with few values many entries are equally near a target.
std::vector<uint8_t> random_palette(uint32_t seed, int levels, int top)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> palette(768);
    for (uint8_t& level : palette)
        level = static_cast<uint8_t>(static_cast<int>(random() % levels) * top / (levels - 1));
    return palette;
}

class EffectsFastPaths : public ::testing::Test {
protected:
    void SetUp() override { load_show_assets(); }
    void TearDown() override { fast_paths_on = 1; }
};

}  // namespace

TEST_F(EffectsFastPaths, BlendTableOfTheShowPalette)
{
    auto [plain, fast] =
        plain_then_fast([] { return blend_table_of(std::vector<uint8_t>(show_palette, show_palette + 768)); });
    EXPECT_EQ(plain, fast);
}

TEST_F(EffectsFastPaths, BlendTableOfRandomPalettes)
{
    // Full-range levels, a few coarse levels (ties everywhere), black with
    // one colour, and levels above 63 (which the fast build leaves to the
    // plain search).
    struct Case {
        uint32_t seed;
        int levels;
        int top;
    };
    const Case cases[] = {{1, 64, 63}, {2, 64, 63}, {3, 4, 63}, {4, 2, 63}, {5, 3, 21}, {6, 64, 255}};
    for (const Case& c : cases) {
        std::vector<uint8_t> palette = random_palette(c.seed, c.levels, c.top);
        auto [plain, fast] = plain_then_fast([&] { return blend_table_of(palette); });
        EXPECT_EQ(plain, fast) << "seed " << c.seed;
    }
    std::vector<uint8_t> lonely(768, 0);
    lonely[3 * 200] = 63;
    lonely[3 * 200 + 2] = 17;
    auto [plain, fast] = plain_then_fast([&] { return blend_table_of(lonely); });
    EXPECT_EQ(plain, fast);
}

namespace {

// Random bytes below `limit`, with runs of zeros: a run starts at about one
// byte in `zero_runs` and lasts up to 40 bytes, so that whole groups of
// sixteen are black and others are black in part.
std::vector<uint8_t> random_picture(uint32_t seed, uint32_t limit, uint32_t zero_runs)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> picture(64000);
    for (size_t k = 0; k < picture.size(); ++k) {
        if (zero_runs != 0 && random() % zero_runs == 0) {
            for (size_t end = std::min(picture.size(), k + random() % 40); k < end; ++k) picture[k] = 0;
            if (k == picture.size()) break;
        }
        picture[k] = static_cast<uint8_t>(random() % limit);
    }
    return picture;
}

class EffectsFastPathsOnFrames : public EffectsFastPaths {
protected:
    void SetUp() override
    {
        set_up_drawing();
        alloc_history();
        build_blend_table(show_palette);
    }
};

// One line drawn over `underneath`, plain then fast: the whole frame block
// after each, its spare bytes included.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> line_plain_then_fast(const std::vector<uint8_t>& underneath,
                                                                           int16_t x1, int16_t y1, int16_t x2,
                                                                           int16_t y2)
{
    return plain_then_fast([&] {
        std::memcpy(frame, underneath.data(), 64000);
        draw_aa_line(x1, y1, x2, y2);
        return std::vector<uint8_t>(frame - frame_offset_in_block, frame - frame_offset_in_block + frame_block_size);
    });
}
}  // namespace

TEST_F(EffectsFastPathsOnFrames, MotionBlurAndTheMixIntoHistory)
{
    struct Case {
        uint32_t seed;
        uint32_t limit;
        uint32_t zero_runs;
        bool random_table;  // a table whose black-on-black entry is not 0
    };
    const Case cases[] = {{1, 256, 0, false}, {2, 32, 3, false}, {3, 32, 40, false},
                          {4, 2, 2, false},   {5, 256, 3, true}, {6, 32, 40, true}};
    const uint8_t gathers = gather_fast_paths_on;
    for (const Case& c : cases) {
        if (c.random_table) {
            std::vector<uint8_t> table = random_picture(c.seed + 100, 256, 0);
            for (uint32_t i = 0; i < table_size; ++i)
                blend_table[i] = table[i % table.size()] ^ static_cast<uint8_t>(i >> 8);
        }
        const std::vector<uint8_t> drawn = random_picture(c.seed, c.limit, c.zero_runs);
        const std::vector<uint8_t> before = random_picture(c.seed + 50, 256, c.zero_runs);
        // The gathering version where this processor has it, and the 16-byte one.
        for (uint8_t gather : {gathers, uint8_t{0}})
            for (void (*presenter)() : {present_motion_blur, blend_into_history}) {
                gather_fast_paths_on = gather;
                auto [plain, fast] = plain_then_fast([&] {
                    std::memcpy(frame, drawn.data(), 64000);
                    std::memcpy(history_frame, before.data(), 64000);
                    presenter();
                    std::vector<uint8_t> result(history_frame, history_frame + 64000);
                    result.insert(result.end(), frame, frame + 64000);
                    if (presenter == present_motion_blur)
                        result.insert(result.end(), host_screen(), host_screen() + 64000);
                    return result;
                });
                EXPECT_EQ(plain, fast) << "seed " << c.seed << " gather " << int{gather};
            }
    }
    gather_fast_paths_on = gathers;
}

TEST_F(EffectsFastPathsOnFrames, TunnelOfAnyMapTextureAndScroll)
{
    // Random maps and textures (every index, so that the scroll's sum wraps
    // past 65535) and the show's own map and texture, under scrolls that
    // carry into the row byte or wrap.
    tunnel_map = reinterpret_cast<uint16_t*>(mem_alloc(tunnel_map_block_size));
    star_texture = mem_alloc(star_texture_size);
    const uint16_t scrolls[] = {0, 1, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xFF01, 0xFFFF};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        if (seed == 3) {
            build_tunnel_map();
            std::memset(star_texture, 0, star_texture_size);
            fill_star_texture();
        } else {
            for (int i = 0; i < 64000; ++i) tunnel_map[i] = static_cast<uint16_t>(random());
            for (uint32_t i = 0; i < star_texture_size; ++i) star_texture[i] = static_cast<uint8_t>(random());
        }
        prepare_tunnel_fast();
        for (uint16_t scroll : scrolls) {
            tunnel_scroll = scroll;
            auto [plain, fast] = plain_then_fast([&] {
                std::memset(frame, 0xEE, 64000);
                draw_tunnel();
                return std::vector<uint8_t>(frame - frame_offset_in_block,
                                            frame - frame_offset_in_block + frame_block_size);
            });
            EXPECT_EQ(plain, fast) << "seed " << seed << " scroll " << scroll;
        }
    }
    // The show's texture with one more star, first unprepared: the fast
    // path draws what it was prepared for (so it did run), then, prepared
    // again, what the plain loop draws.
    const auto draw = [] {
        draw_tunnel();
        return std::vector<uint8_t>(frame, frame + 64000);
    };
    tunnel_scroll = 0;
    uint16_t unlit = 0;
    while (star_texture[unlit] != 0 || std::count(tunnel_map, tunnel_map + 64000, unlit) == 0) ++unlit;
    star_texture[unlit] = 7;
    auto [plain, stale] = plain_then_fast(draw);
    EXPECT_NE(plain, stale);
    prepare_tunnel_fast();
    auto [plain_again, fast] = plain_then_fast(draw);
    EXPECT_EQ(plain_again, fast);
}

TEST_F(EffectsFastPathsOnFrames, PictureOverlays)
{
    // Pictures of glow values with transparent areas, of only 0 and 31, and
    // of any byte; frames of any byte.
    struct Case {
        uint32_t seed;
        uint32_t limit;
        uint32_t zero_runs;
    };
    const Case cases[] = {{1, 32, 3}, {2, 32, 40}, {3, 256, 0}, {4, 256, 5}};
    std::vector<std::vector<uint8_t>> pictures;
    for (const Case& c : cases) pictures.push_back(random_picture(c.seed, c.limit, c.zero_runs));
    std::vector<uint8_t> black_and_white = random_picture(9, 2, 4);
    for (uint8_t& p : black_and_white) p = static_cast<uint8_t>(p * 31);
    pictures.push_back(black_and_white);
    pictures.push_back(std::vector<uint8_t>(slogan_picture_1, slogan_picture_1 + 64000));

    const std::vector<uint8_t> underneath = random_picture(20, 256, 7);
    for (void (*overlay)(const uint8_t*) : {overlay_picture, overlay_picture_lifted, overlay_picture_inverted})
        for (const std::vector<uint8_t>& picture : pictures) {
            auto [plain, fast] = plain_then_fast([&] {
                std::memcpy(frame, underneath.data(), 64000);
                overlay(picture.data());
                return std::vector<uint8_t>(frame - frame_offset_in_block,
                                            frame - frame_offset_in_block + frame_block_size);
            });
            EXPECT_EQ(plain, fast);
        }
}

TEST_F(EffectsFastPathsOnFrames, PolygonScenesOverAnyRendering)
{
    // Whatever small_frame holds under the object (values of faces, or any
    // byte) is filtered alike, and the object is drawn alike in any pose.
    // The depth buffer counts over the scene's viewport: the fast path
    // resets no more of it, and nothing reads the rest.
    zbuffer = reinterpret_cast<int32_t*>(mem_alloc(zbuffer_block_size));
    small_frame = mem_alloc(small_frame_block_size);
    std::mt19937 random(17);
    for (int round = 0; round < 8; ++round) {
        set_object_field<int16_t>(poly_object, offsetof(Object3D, first_angle), static_cast<int16_t>(random()));
        set_object_field<int16_t>(poly_object, offsetof(Object3D, second_angle), static_cast<int16_t>(random()));
        set_object_field<int16_t>(poly_object, offsetof(Object3D, third_angle), static_cast<int16_t>(random()));
        set_object_field<float>(poly_object, offsetof(Object3D, position_z),
                                1000.0f + static_cast<float>(random() % 1000));
        const std::vector<uint8_t> rendering =
            random_picture(40 + static_cast<uint32_t>(round), round % 2 ? 256 : 32, 4);
        const std::vector<uint8_t> underneath = random_picture(60 + static_cast<uint32_t>(round), 256, 9);
        for (void (*scene)() : {poly_view_blur4, poly_view_blur8, poly_view_full}) {
            const uint32_t used = scene == poly_view_full ? 64000 : 16000;
            auto [plain, fast] = plain_then_fast([&] {
                std::memcpy(small_frame, rendering.data(), 64000);
                std::memcpy(frame, underneath.data(), 64000);
                for (uint32_t i = 0; i < 64000; ++i) zbuffer[i] = static_cast<int32_t>(i * 2654435761u);
                scene();
                std::vector<uint8_t> result(frame - frame_offset_in_block,
                                            frame - frame_offset_in_block + frame_block_size);
                const uint8_t* depths = reinterpret_cast<const uint8_t*>(zbuffer);
                result.insert(result.end(), depths, depths + used * 4);
                result.insert(result.end(), small_frame, small_frame + 64000);
                return result;
            });
            EXPECT_EQ(plain, fast) << "round " << round;
        }
    }
}

TEST_F(EffectsFastPathsOnFrames, LinesWalkedOnlyWhereTheyCanTouchTheScreen)
{
    // Lines of every reach: on screen, crossing an edge, far off screen, at
    // the ends of the 16-bit range, level, upright and steep; each drawn
    // plain and fast over the same random frame, the spare bytes around it
    // included.
    std::mt19937 random(45);
    const std::vector<uint8_t> underneath = random_picture(46, 256, 0);
    auto coordinate = [&random](int kind) -> int16_t {
        switch (kind) {
        case 0: return static_cast<int16_t>(int(random() % 360) - 20);     // around the screen
        case 1: return static_cast<int16_t>(int(random() % 4000) - 2000);  // the show's far reach
        case 2: return static_cast<int16_t>(random());                     // anywhere
        default: return static_cast<int16_t>(random() % 2 ? 32767 - int(random() % 3) : -32768 + int(random() % 3));
        }
    };
    for (int trial = 0; trial < 20000; ++trial) {
        int kind = trial % 4;
        int16_t x1 = coordinate(kind), y1 = coordinate(kind), x2 = coordinate(kind), y2 = coordinate(kind);
        // Level, upright and one-step lines are their own cases.
        if (trial % 7 == 1) y2 = y1;
        if (trial % 7 == 2) x2 = x1;
        if (trial % 7 == 3) x2 = static_cast<int16_t>(x1 + 1);
        line_colour_base = static_cast<uint8_t>(random());
        auto [plain, fast] = line_plain_then_fast(underneath, x1, y1, x2, y2);
        ASSERT_EQ(plain, fast) << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
    }
}

TEST_F(EffectsFastPathsOnFrames, LinesOfEverySlopeAndLength)
{
    // Each row a reach for the start and a longest length; every line drawn
    // level, shallow, diagonal, steep and upright, in all four directions,
    // plain and fast over the same random frame.
    struct Case {
        const char* name;
        int start_range;  // the start within +-range of the screen's middle
        int longest;      // of the longer axis
    };
    const Case cases[] = {
        {"wholly inside", 90, 60},
        {"short, crossing edges", 200, 8},
        {"crossing the screen", 400, 800},
        {"ends far apart", 32767, 65535},
    };
    std::mt19937 random(47);
    const std::vector<uint8_t> underneath = random_picture(48, 256, 0);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 4000; ++trial) {
            auto around = [&](int middle) {
                int value = middle + int(random() % (2 * c.start_range + 1)) - c.start_range;
                return static_cast<int16_t>(std::clamp(value, -32768, 32767));
            };
            int16_t x1 = around(160), y1 = around(100);
            int major = 1 + int(random() % c.longest);
            // Level, shallow, diagonal, steep and upright in turn.
            const int minor = int(random() % major);
            const int runs[5][2] = {{major, 0}, {major, minor}, {major, major}, {minor, major}, {0, major}};
            int dx = runs[trial % 5][0], dy = runs[trial % 5][1];
            if (random() % 2) dx = -dx;
            if (random() % 2) dy = -dy;
            auto end = [](int from, int by) { return static_cast<int16_t>(std::clamp(from + by, -32768, 32767)); };
            int16_t x2 = end(x1, dx), y2 = end(y1, dy);
            line_colour_base = static_cast<uint8_t>(random());
            auto [plain, fast] = line_plain_then_fast(underneath, x1, y1, x2, y2);
            ASSERT_EQ(plain, fast) << c.name << ": (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
        }
    }
}
