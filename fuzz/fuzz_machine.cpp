// An arena standing in for the host's extended memory, and a fault report
// that returns to the fuzz target instead of ending the process. Reads and
// writes the arena; the memory manager's headers inside it are walked only
// through the manager's own operations.
#include "fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/runtime.h"

// The runtime's arena base and its fast-path switch; in the fuzz targets
// this file owns them. The fast paths are on, as in the show.
uint8_t* program_base = nullptr;
uint8_t fast_paths_on = 1;

std::jmp_buf fuzz_fault_exit;
const char* fuzz_fault_message = nullptr;
int fuzz_fault_code = 0;

namespace {

// The heap never starts at offset 0 of the arena, as on the real host.
constexpr uint32_t heap_offset = 0x10000;

uint32_t arena_size = 0;
bool heap_taken = false;

}  // namespace

bool host_alloc_memory(uint32_t size, uint32_t* offset, uint32_t* handle)
{
    if (heap_taken || size > arena_size - heap_offset) return false;
    heap_taken = true;
    *offset = heap_offset;
    *handle = 1;
    return true;
}

void host_free_memory(uint32_t) { heap_taken = false; }

void fault_from_call(const char* message, int exit_code)
{
    fuzz_fault_message = message;
    fuzz_fault_code = exit_code;
    std::longjmp(fuzz_fault_exit, 1);
}

void fuzz_heap_start(uint32_t size)
{
    arena_size = heap_offset + size;
    program_base = static_cast<uint8_t*>(std::aligned_alloc(0x10000, (arena_size + 0xFFFFu) & ~0xFFFFu));
    mem_requested_size = size;
    int error_index = 0;
    if (!program_base || !mem_init(&error_index)) {
        std::fprintf(stderr, "fuzz heap of %u bytes refused\n", size);
        std::abort();
    }
}

void fuzz_heap_release_all()
{
    // Freeing merges a block into a free neighbour, so restart the walk from
    // the first header after every free.
    for (;;) {
        uint32_t offset = mem_heap_start;
        const BlockHeader* h = reinterpret_cast<const BlockHeader*>(at_offset(offset));
        while (h->next != 0 && h->state != 'B') {
            offset = h->next;
            h = reinterpret_cast<const BlockHeader*>(at_offset(offset));
        }
        if (h->next == 0) return;
        mem_free(at_offset(offset + sizeof(BlockHeader)));
    }
}
