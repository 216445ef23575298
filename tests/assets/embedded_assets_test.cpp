// The container the build embeds: it decodes to the generator's blob byte
// for byte, and the start-up helpers unpack it and record every asset.
#include <gtest/gtest.h>

#include <vector>

#include "art/art.h"
#include "assets/assets.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"
#include "tools/dlz_pack.h"

namespace {

// Compares the embedded container with a freshly generated blob in both directions, by decoding
// the container and by packing the blob, then checks the catalogue that divides the blob into
// assets. The blob is built on the first call and kept, so the tests that need it share one copy.
const Bytes& generated_blob()
{
    static const Bytes blob = make_asset_blob();
    return blob;
}

}  // namespace

TEST(EmbeddedAssets, DecodeToTheGeneratedBlobAndEndAtTheLastByte)
{
    ASSERT_TRUE(dlz_is_container(packed_assets, packed_assets_size));
    ASSERT_EQ(dlz_unpacked_length(packed_assets), asset_blob_size);
    Bytes out(asset_blob_size);
    DlzOutcome outcome = dlz_decode_bytes(out.data(), asset_blob_size, packed_assets + dlz_header_size,
                                          packed_assets_size - dlz_header_size);
    EXPECT_EQ(outcome.status, dlz_ok);
    // The header is left out of both the pointer and the size, so consumed counts payload bytes
    // alone; equality means nothing trails the end code.
    EXPECT_EQ(outcome.consumed, packed_assets_size - dlz_header_size);
    EXPECT_TRUE(out == generated_blob());
}

TEST(EmbeddedAssets, AreWhatThePackerMakesOfTheSources)
{
    Bytes embedded(packed_assets, packed_assets + packed_assets_size);
    EXPECT_TRUE(dlz_pack(generated_blob()) == embedded);
    EXPECT_TRUE(dlz_check(embedded).verifies);
}

TEST(EmbeddedAssets, StartUpUnpacksThemAndRecordsEveryAddress)
{
    fresh_heap(4u << 20);
    unpack_show_assets();
    ASSERT_NE(asset_blob, nullptr);
    // The heap may record a rounded-up size for a block, so the block can be larger than the blob
    // but never smaller.
    ASSERT_GE(mem_size(asset_blob), asset_blob_size);
    EXPECT_TRUE(Bytes(asset_blob, asset_blob + asset_blob_size) == generated_blob());
    record_asset_addresses();
    // The array copies the pointers' values, so it has to be built after record_asset_addresses.
    // The loop below pairs it with asset_catalogue by index, which needs both in the same order.
    uint8_t* const recorded[] = {
#define AFTERGLOW_ASSET_ADDRESS(name, offset, size) name,
        AFTERGLOW_ASSETS(AFTERGLOW_ASSET_ADDRESS)
#undef AFTERGLOW_ASSET_ADDRESS
    };
    static_assert(sizeof(recorded) / sizeof(recorded[0]) == asset_count);
    for (int k = 0; k < asset_count; ++k) {
        EXPECT_EQ(recorded[k], asset_blob + asset_catalogue[k].offset) << asset_catalogue[k].name;
    }
}

TEST(AssetCatalogue, AssetsFollowEachOtherAndFillTheBlob)
{
    uint32_t expected_offset = 0;
    // Each entry must start where the one before ended, so a gap or an overlap shows at the first
    // entry it moves.
    for (const AssetEntry& entry : asset_catalogue) {
        EXPECT_EQ(entry.offset, expected_offset) << entry.name;
        expected_offset = entry.offset + entry.size;
    }
    EXPECT_EQ(expected_offset, asset_blob_size);
    EXPECT_EQ(asset_catalogue[asset_count - 1].offset + overlay_image_size, 1066558u);
}
