#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

// Every fast path of the effects gives exactly the bytes of its plain
// version, on the show's data and on random inputs.

namespace {

// Runs `body` with the plain routines, then with the fast ones, and returns
// the two results.
template <typename Body>
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> plain_then_fast(Body body)
{
    fast_paths_on = 0;
    std::vector<uint8_t> plain = body();
    fast_paths_on = 1;
    std::vector<uint8_t> fast = body();
    return {plain, fast};
}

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
    for (uint8_t& level : palette) level = static_cast<uint8_t>(static_cast<int>(random() % levels) * top / (levels - 1));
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
    auto [plain, fast] = plain_then_fast([] { return blend_table_of(std::vector<uint8_t>(show_palette, show_palette + 768)); });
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
