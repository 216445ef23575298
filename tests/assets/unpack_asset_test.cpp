// unpack_asset on heap blocks: containers decoded into a new block, plain
// blocks copied whole, the source freed, damage ending the program.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint8_t* block_holding(const Bytes& bytes)
{
    uint8_t* block = mem_alloc(static_cast<uint32_t>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// The blocks in use, walking the heap's chain of headers up to the end
// header (which is never a block).
std::vector<uint8_t*> blocks_in_use()
{
    std::vector<uint8_t*> used;
    for (uint32_t offset = mem_heap_start; offset != mem_last_header;) {
        const BlockHeader* h = reinterpret_cast<const BlockHeader*>(at_offset(offset));
        if (h->state == 'B') {
            used.push_back(at_offset(offset + 16));
        }
        offset = h->next;
    }
    return used;
}

const Bytes worked_example = {0xB4, 0x4C, 0xCD, 0x21, 0x9D, 0x89, 0x64, 0x6C, 0x7A, 0x00, 0x07, 0x00,
                              0xDF, 0xF0, 0x00, 0x09, 0x00, 0x77, 0x04, 0x41, 0x42, 0x43, 0xFD, 0xFF};

}  // namespace

TEST(UnpackAsset, DecodesAContainerAndFreesIt)
{
    fresh_heap();
    uint8_t* result = unpack_asset(block_holding(worked_example));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result), 9), "ABCABCABC");
    EXPECT_EQ(blocks_in_use(), std::vector<uint8_t*>{result});
}

TEST(UnpackAsset, TheSmallestContainerGivesAnEmptyBlock)
{
    fresh_heap();
    Bytes smallest(worked_example.begin(), worked_example.begin() + 17);
    smallest[14] = smallest[15] = smallest[16] = 0;
    smallest.insert(smallest.end(), {0x00, 0x00, 0xFF});
    uint8_t* result = unpack_asset(block_holding(smallest));
    EXPECT_EQ(mem_size(result), 0u);
    EXPECT_EQ(blocks_in_use(), std::vector<uint8_t*>{result});
}

TEST(UnpackAsset, CopiesAPlainBlockOfItsWholeRecordedSize)
{
    fresh_heap();
    uint8_t* source = mem_alloc(20);  // recorded as 32 bytes
    ASSERT_EQ(mem_size(source), 32u);
    for (int i = 0; i < 32; ++i) {
        source[i] = static_cast<uint8_t>(100 + i);
    }
    Bytes expected(source, source + 32);
    uint8_t* copy = unpack_asset(source);
    ASSERT_EQ(mem_size(copy), 32u);
    EXPECT_EQ(Bytes(copy, copy + 32), expected);
    EXPECT_EQ(blocks_in_use(), std::vector<uint8_t*>{copy});
}

TEST(UnpackAsset, ADamagedContainerEndsTheProgram)
{
    struct Case {
        const char* name;
        Bytes container;
    };
    // Thirteen literals and then the flag of a fourteenth whose byte is
    // missing; 32 bytes, so the block holds nothing past the container.
    Bytes cut(worked_example.begin(), worked_example.begin() + 17);
    cut[16] = 0x01;
    cut.insert(cut.end(), {0xFF, 0xFF});
    cut.insert(cut.end(), 13, 0x41);
    Bytes too_long = worked_example;
    too_long[16] = 0x01;  // unpacked length 265: the end code comes too early
    Bytes too_short = worked_example;
    too_short[15] = 0x08;  // unpacked length 8: the copy overflows
    Bytes header_only(worked_example.begin(), worked_example.begin() + 12);
    const Case cases[] = {
        {"stream runs out", cut},
        {"end code before the length", too_long},
        {"output past the length", too_short},
        {"header cut short", header_only},
    };
    for (const Case& c : cases) {
        ChildResult child = run_in_child([&] { unpack_asset(block_holding(c.container)); });
        EXPECT_EQ(child.exit_code, exit_packed_data_damaged) << c.name;
        EXPECT_EQ(child.output.rfind("Packed data is damaged.", 0), 0u) << c.name << ": " << child.output;
    }
}
