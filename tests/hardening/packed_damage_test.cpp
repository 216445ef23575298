// A container whose header does not fit what its block holds is damaged:
// the decoder never takes bytes past the header's packed length, not even
// when the block's leftover bytes would complete the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Nine bytes "ABCABCABC" in a payload of seven bytes.
const Bytes worked_example = {0xB4, 0x4C, 0xCD, 0x21, 0x9D, 0x89, 0x64, 0x6C, 0x7A, 0x00, 0x07, 0x00,
                              0xDF, 0xF0, 0x00, 0x09, 0x00, 0x77, 0x04, 0x41, 0x42, 0x43, 0xFD, 0xFF};

uint8_t* block_holding(const Bytes& bytes)
{
    uint8_t* block = mem_alloc(static_cast<uint32_t>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

}  // namespace

TEST(PackedDamage, AHeaderThatDoesNotFitItsBlockEndsInTheDamageReport)
{
    struct Case {
        const char* name;
        Bytes container;
    };
    // The payload's first two bytes under a header that says so: the rest
    // of the worked example's stream lies in the block's leftover bytes.
    Bytes cut_by_its_header(worked_example.begin(), worked_example.begin() + 19);
    cut_by_its_header[10] = 0x02;
    // A packed length of 32 bytes in a block of 32.
    Bytes longer_than_its_block = worked_example;
    longer_than_its_block[10] = 0x20;
    const Case cases[] = {
        {"stream running on past the packed length", cut_by_its_header},
        {"packed length beyond the block", longer_than_its_block},
    };
    for (const Case& c : cases) {
        ChildResult child = run_in_child([&] {
            // The block's last owner left a whole container in it.
            mem_free(block_holding(worked_example));
            uint8_t* source = block_holding(c.container);
            ASSERT_EQ(mem_size(source), 32u);
            unpack_asset(source);
        });
        EXPECT_EQ(child.exit_code, exit_packed_data_damaged) << c.name;
        EXPECT_EQ(child.output.rfind("Packed data is damaged.", 0), 0u) << c.name << ": " << child.output;
    }
}
