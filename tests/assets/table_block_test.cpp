// The table block: the four tables on 64 KB boundaries inside the block
// wherever it lies, the saturating add table, the copied images.
#include <gtest/gtest.h>

#include <vector>

#include "assets/assets.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

TEST(TableBlock, FourTablesFitForEveryBlockAddress)
{
    start_test_host();
    // Blocks are 16-byte aligned, so 4,096 starts cover every distance to
    // the next 64 KB boundary.
    for (uint32_t k = 0; k < 4096; ++k) {
        uint8_t* start = program_base + 0x30000 + 16 * k;
        uint8_t* first = align_to_table(start);
        ASSERT_EQ(offset_of(first) & 0xFFFFu, 0u);
        ASSERT_LE(first - start, 65520);
        ASSERT_LE(first + 4 * table_size, start + table_block_size);
    }
}

TEST(TableBlock, PlacesTheTablesAndFillsTheAddTable)
{
    fresh_heap(1u << 20);
    mem_alloc(48);  // move the block off any boundary
    place_table_block();
    uint8_t* const tables[] = {glow_texture, blend_table, add_table, overlay_texture};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(offset_of(tables[k]) & 0xFFFFu, 0u);
        EXPECT_EQ(tables[k], glow_texture + k * table_size);
        EXPECT_GE(tables[k], table_block);
        EXPECT_LE(tables[k] + table_size, table_block + table_block_size);
    }
    build_add_table();
    for (uint32_t i = 0; i < table_size; ++i) {
        uint32_t sum = (i >> 8) + (i & 0xFF);
        ASSERT_EQ(add_table[i], sum < 31 ? sum : 31) << i;
    }
    EXPECT_EQ(add_table[31 * 256 + 31], 31);
    EXPECT_EQ(add_table[10 * 256 + 5], 15);
    EXPECT_EQ(add_table[200 * 256 + 100], 31);
}

TEST(TableBlock, CopiesBothImagesIntoTheirTables)
{
    fresh_heap(1u << 20);
    place_table_block();
    std::vector<uint8_t> glow(table_size), overlay(table_size);
    for (uint32_t i = 0; i < table_size; ++i) {
        glow[i] = static_cast<uint8_t>(i * 7);
        overlay[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    glow_image = glow.data();
    overlay_image = overlay.data();
    copy_table_images();
    EXPECT_TRUE(std::vector<uint8_t>(glow_texture, glow_texture + table_size) == glow);
    EXPECT_TRUE(std::vector<uint8_t>(overlay_texture, overlay_texture + table_size) == overlay);
}
