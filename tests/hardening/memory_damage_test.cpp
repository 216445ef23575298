// A damaged block header, whatever part of it is damaged, ends the program
// with the corrupted-list report from every operation that walks the list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

// The header occupies the 16 bytes directly before the data, so this works only on a pointer to
// the start of a block's data.
BlockHeader* header_of(uint8_t* data) { return reinterpret_cast<BlockHeader*>(data - 16); }

// Three blocks from the bottom of a small heap, then the free rest; the
// middle one's header is damaged before the operation runs.
struct Heap {
    uint8_t* a;
    uint8_t* b;
    uint8_t* c;
};

Heap three_blocks()
{
    fresh_heap(64 * 1024);
    // Braces evaluate their elements from left to right, so `a` is the first block allocated and
    // `c` the last. The damages and operations below rely on `b` being the middle one.
    return Heap{mem_alloc(64), mem_alloc(64), mem_alloc(64)};
}

}  // namespace

TEST(DamagedBlockHeader, IsReportedByEveryOperationThatWalksTheList)
{
    struct Damage {
        const char* name;
        std::function<void(Heap&)> apply;
    };
    // Every entry changes only the header of `b`, while `a` and `c` keep theirs. The link back to
    // itself would keep a walk that trusted it going round for ever.
    const Damage damages[] = {
        {"marker overwritten", [](Heap& h) { std::memcpy(header_of(h.b)->marker, "QZW", 3); }},
        {"header zeroed", [](Heap& h) { std::memset(header_of(h.b), 0, 16); }},
        {"next link out of the heap", [](Heap& h) { header_of(h.b)->next = 0x7FFFFFF0; }},
        {"next link between headers", [](Heap& h) { header_of(h.b)->next += 8; }},
        {"next link back to itself", [](Heap& h) { header_of(h.b)->next = offset_of(header_of(h.b)); }},
        {"next link cut", [](Heap& h) { header_of(h.b)->next = 0; }},
        {"previous link out of the heap", [](Heap& h) { header_of(h.b)->previous = 0x7FFFFFF0; }},
        {"previous link to the wrong header", [](Heap& h) { header_of(h.b)->previous = offset_of(header_of(h.c)); }},
    };
    struct Operation {
        const char* name;
        std::function<void(Heap&)> run;
    };
    const Operation operations[] = {
        {"mem_alloc", [](Heap&) { mem_alloc(16); }},
        {"mem_alloc_top", [](Heap&) { mem_alloc_top(16); }},
        {"mem_free of another block", [](Heap& h) { mem_free(h.c); }},
        {"mem_free of the damaged block", [](Heap& h) { mem_free(h.b); }},
        {"mem_resize", [](Heap& h) { mem_resize(h.a, 16); }},
        {"mem_check_chain", [](Heap&) { mem_check_chain(); }},
    };
    // Eight damages times six operations make 48 cases, and the name built here tells which pair
    // failed.
    for (const Damage& damage : damages) {
        for (const Operation& operation : operations) {
            std::string name = std::string(operation.name) + " after " + damage.name;
            // The operation is expected to end its process, so each pair gets its own child, and
            // the heap is built and damaged in there.
            ChildResult child = run_in_child([&] {
                Heap heap = three_blocks();
                damage.apply(heap);
                operation.run(heap);
            });
            EXPECT_EQ(child.exit_code, exit_block_list_corrupted) << name;
            // `rfind` with position 0 can match only at the very start, so this means "begins
            // with". Whatever the report prints after the 80 dashes is left open.
            EXPECT_EQ(child.output.rfind("Memory control block list is corrupted.\n\r" + std::string(80, '-'), 0), 0u)
                << name << ": " << child.output;
        }
    }
}
