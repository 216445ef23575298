/*
 * Checks the heap by walking its list of blocks: after allocations, frees and resizes the tests
 * compare states and sizes with figures worked out from the heap's size. The fixture gives each of
 * its tests a fresh heap, so these figures don't depend on the tests before it. Damaged headers
 * and impossible requests end the program, so those cases run in a child process, whose exit code
 * and output are then checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

// Two 16-byte headers, the first block's and the end header, leave 65536 - 32 = 65504 bytes of
// data.
constexpr uint32_t heap = 64 * 1024;

const BlockHeader* header_of(const uint8_t* data) { return reinterpret_cast<const BlockHeader*>(data - 16); }

// The list as (state, size) pairs from the first header to the end header.
std::vector<std::pair<char, uint32_t>> block_list()
{
    std::vector<std::pair<char, uint32_t>> list;
    // Offset 0 ends the walk, so it can't be the heap's start, or the list would look empty.
    for (uint32_t h = mem_heap_start; h != 0;) {
        const auto* header = reinterpret_cast<const BlockHeader*>(at_offset(h));
        list.emplace_back(header->state, header->size);
        h = header->next;
    }
    return list;
}

class MemoryManager : public ::testing::Test {
protected:
    void SetUp() override { fresh_heap(heap); }
};

}  // namespace

TEST_F(MemoryManager, StartsAsOneFreeBlockAndTheEndHeader)
{
    EXPECT_EQ(block_list(), (std::vector<std::pair<char, uint32_t>>{{'F', heap - 32}, {'B', 0}}));
    EXPECT_EQ(mem_last_header, mem_heap_start + heap - 16);
    EXPECT_EQ(mem_heap_start % 16, 0u);
    EXPECT_NE(mem_heap_start, 0u);
}

TEST_F(MemoryManager, RoundsRequestsUpToSixteen)
{
    for (uint32_t request : {1u, 15u, 16u, 17u, 100u}) {
        uint8_t* block = mem_alloc(request);
        EXPECT_EQ(mem_size(block), (request + 15) / 16 * 16) << request;
        EXPECT_EQ(offset_of(block) % 16, 0u);
    }
}

TEST_F(MemoryManager, FreshBlocksHoldTheLastTestPattern)
{
    // The memory test as written and eight bytes at a time.
    for (uint8_t fast : {0, 1}) {
        // Set before the heap is made, because making it runs the memory test whose last pattern
        // stays in the data.
        fast_paths_on = fast;
        fresh_heap(heap);
        uint8_t* block = mem_alloc(heap - 32);
        for (uint32_t i = 0; i < heap - 32; ++i) ASSERT_EQ(block[i], 0xAA) << i << (fast ? ", fast" : ", plain");
    }
    fast_paths_on = 1;
}

TEST_F(MemoryManager, TakesABlockWholeWhenOnlyAHeaderWouldRemain)
{
    // 65424 of the 65504 bytes are taken; the other 80 become a 16-byte header and 64 bytes of
    // data.
    uint8_t* a = mem_alloc(heap - 32 - 16 - 64);  // leaves a free block of 64 bytes
    ASSERT_EQ(block_list().size(), 3u);
    uint8_t* b = mem_alloc(48);  // 48 + 16 = 64: taken whole
    EXPECT_EQ(mem_size(b), 64u);
    EXPECT_EQ(block_list(), (std::vector<std::pair<char, uint32_t>>{{'B', heap - 112}, {'B', 64}, {'B', 0}}));
    (void)a;
}

TEST_F(MemoryManager, FreeingMergesNeighbours)
{
    uint8_t* a = mem_alloc(100);
    uint8_t* b = mem_alloc(200);
    uint8_t* c = mem_alloc(300);
    mem_free(b);
    mem_free(a);
    auto list = block_list();
    ASSERT_EQ(list.size(), 4u);
    // Freeing a joins it to b, and b's old header becomes data too: 112 + 16 + 208 = 336.
    EXPECT_EQ(list[0], (std::pair<char, uint32_t>{'F', 112 + 16 + 208}));
    EXPECT_EQ(list[1], (std::pair<char, uint32_t>{'B', 304}));
    EXPECT_EQ(header_of(c)->previous, mem_heap_start);
    // c now has free blocks on both sides, so one call must join all three.
    mem_free(c);
    EXPECT_EQ(block_list(), (std::vector<std::pair<char, uint32_t>>{{'F', heap - 32}, {'B', 0}}));
}

TEST_F(MemoryManager, TopAllocationEndsAtTheEndHeaderAndFreesBack)
{
    uint8_t* low = mem_alloc(1000);
    auto before = block_list();
    uint8_t* top = mem_alloc_top(5000);
    EXPECT_EQ(offset_of(top), mem_heap_start + heap - 16 - 5008);
    EXPECT_EQ(mem_size(top), 5008u);
    mem_free(top);
    EXPECT_EQ(block_list(), before);
    (void)low;
}

TEST_F(MemoryManager, TopAllocationSplitsEvenWhenTheFreeBlockKeepsNothing)
{
    // The block and its new header use up all 65504 bytes, yet a free block of size 0 stays in
    // front, where mem_alloc would have handed out the block whole.
    uint8_t* top = mem_alloc_top(heap - 48);
    EXPECT_EQ(block_list(), (std::vector<std::pair<char, uint32_t>>{{'F', 0}, {'B', heap - 48}, {'B', 0}}));
    (void)top;
}

TEST_F(MemoryManager, ResizeHandsTheRestBackAsOneFreeBlock)
{
    uint8_t* a = mem_alloc(8000);
    // The cut-off tail, 8000 - 1008 - 16 = 6976 bytes, joins the free block behind it: 6976 + 16 +
    // 57488 = 64480.
    mem_resize(a, 1000);
    EXPECT_EQ(mem_size(a), 1008u);
    EXPECT_EQ(block_list(),
              (std::vector<std::pair<char, uint32_t>>{{'B', 1008}, {'F', heap - 32 - 1008 - 16}, {'B', 0}}));
    mem_resize(a, 0);
    EXPECT_EQ(mem_size(a), 0u);
}

TEST(MemoryManagerFailures, EndTheProgramWithTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* message;
        int exit_code;
    };
    const Case cases[] = {
        {"damaged header",
         [] {
             uint8_t* a = mem_alloc(64);
             uint8_t* b = mem_alloc(64);
             // Zeroes b's header, which mem_free(a) meets as the next block in the list.
             std::memset(b - 16, 0, 16);
             mem_free(a);
         },
         "Memory control block list is corrupted.\n\r", exit_block_list_corrupted},
        {"link out of the heap",
         [] {
             uint8_t* a = mem_alloc(64);
             reinterpret_cast<BlockHeader*>(a - 16)->next = 0x7FFFFFF0;
             mem_alloc(16);
         },
         "Memory control block list is corrupted.\n\r", exit_block_list_corrupted},
        {"too large", [] { mem_alloc(0x7FFFFFFF); }, "Memory allocation error.\n\r", exit_allocation_failed},
        {"too large at the top", [] { mem_alloc_top(0x10000000); }, "Memory allocation error.\n\r",
         exit_allocation_failed},
        {"resize beyond the block",
         [] {
             uint8_t* a = mem_alloc(64);
             mem_alloc(64);
             mem_resize(a, 4096);
         },
         "Memory allocation error.\n\r", exit_allocation_failed},
    };
    for (const Case& c : cases) {
        ChildResult child = run_in_child(c.body);
        EXPECT_EQ(child.exit_code, c.exit_code) << c.name;
        // Searching back from position 0 finds the message only at the very start; other text may
        // follow it.
        EXPECT_EQ(child.output.rfind(c.message, 0), 0u) << c.name << ": " << child.output;
        EXPECT_NE(child.output.find("FLAGS=CPAZSTIDO"), std::string::npos) << c.name;
    }
}
