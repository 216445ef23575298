/*
 * Checks a 320 by 200 lookup map, the star texture, and the drawing that reads the texture through
 * the map. Each map entry holds a texture column u in its low byte and a row v in its high byte.
 * The fixture loads the assets and then builds the map; the tests that need the star texture
 * allocate it themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "assets/assets.h"
#include "effects/effects.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

class Tunnel : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_show_assets();
        tunnel_map = reinterpret_cast<uint16_t*>(mem_alloc(tunnel_map_block_size));
        build_tunnel_map();
    }
};

}  // namespace

TEST_F(Tunnel, MapMatchesItsCheckpoints)
{
    EXPECT_EQ(tunnel_map[0], 0x56D7);
    EXPECT_EQ(tunnel_map[32160], 0x55EA);
    EXPECT_EQ(tunnel_map[63999], 0x1629);
    std::set<int> us;
    int v_low = 255, v_high = 0;
    for (int i = 0; i < 64000; ++i) {
        int u = tunnel_map[i] & 0xFF, v = tunnel_map[i] >> 8;
        us.insert(u);
        v_low = std::min(v_low, v);
        v_high = std::max(v_high, v);
    }
    EXPECT_EQ(us.size(), 76u);
    // Each range has 38 values, so the count of 76 above means that every one of them occurs.
    for (int u : us) EXPECT_TRUE((u >= 21 && u <= 58) || (u >= 198 && u <= 235)) << u;
    EXPECT_EQ(v_low, 8);
    EXPECT_EQ(v_high, 119);
}

TEST_F(Tunnel, MiddleBandRepeatsTheColumnToItsLeft)
{
    // On the middle row |nx| < 0.5 for x = -11..11: u carried from x = -12.
    const uint16_t* row = tunnel_map + 100 * 320;
    for (int x = -11; x <= 11; ++x) EXPECT_EQ(row[160 + x] & 0xFF, row[160 - 12] & 0xFF) << x;
}

TEST_F(Tunnel, StarTextureSkipsRecordZeroAndKeepsTheLowerRecord)
{
    star_texture = mem_alloc(star_texture_size);
    std::memset(star_texture, 0, star_texture_size);
    fill_star_texture();
    EXPECT_EQ(star_texture[0x0008], 0) << "record 0 never reaches the texture";
    EXPECT_EQ(star_texture[0x3345], 21);
    EXPECT_EQ(star_texture[0x208E], 1);
}

TEST_F(Tunnel, DrawsEveryPixelThroughTheScrolledMap)
{
    star_texture = mem_alloc(star_texture_size);
    for (int i = 0; i < 65536; ++i) star_texture[i] = static_cast<uint8_t>(i >> 8);  // each texel holds its row
    prepare_tunnel_fast();
    frame = mem_alloc(frame_block_size) + frame_offset_in_block;
    std::memset(frame, 0xEE, 64000);
    tunnel_scroll = 0xFF00;
    draw_tunnel();
    // Scroll 0xFF00 adds 255 to the row, which in a byte is one less: row 8 reads as 7. Rows 8 to
    // 119 give 7 to 118, so a pixel still at 0xEE was not drawn.
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(frame[i], static_cast<uint8_t>((tunnel_map[i] >> 8) + 255)) << i;
    // The scroll is a global and would carry over into later tests.
    tunnel_scroll = 0;
}
