// The heap: one extended-memory block from the host, tested byte by byte
// (the fast path eight bytes at a time), then cut into blocks kept in a
// doubly linked list of 16-byte headers.
// Reads and writes the headers inside the heap and the manager's state;
// every error ends the program through the fault report.
#include <cstdint>
#include <cstring>

#include "runtime/runtime.h"

uint32_t mem_requested_size = 0;
uint32_t mem_heap_start = 0;
uint32_t mem_last_header = 0;
uint32_t mem_host_handle = 0;

namespace {

constexpr uint32_t default_heap_size = 0x80000;
constexpr uint32_t header_size = 16;

uint32_t heap_size = 0;  // bytes actually obtained

BlockHeader* header_at(uint32_t offset) { return reinterpret_cast<BlockHeader*>(at_offset(offset)); }

uint32_t header_of(const uint8_t* data) { return offset_of(data) - header_size; }

uint8_t* data_of(uint32_t header) { return at_offset(header + header_size); }

uint32_t round_up(uint32_t size) { return (size + 15u) & ~15u; }

void write_header(uint32_t offset, char state, uint32_t previous, uint32_t next, uint32_t size)
{
    BlockHeader* h = header_at(offset);
    std::memcpy(h->marker, "QZV", 3);
    h->state = state;
    h->previous = previous;
    h->next = next;
    h->size = size;
}

[[noreturn]] void allocation_error() { fault_from_call("Memory allocation error.\n\r$", exit_allocation_failed); }

// True when `offset` could hold a header of this heap; the chain walk uses
// it so that a damaged link is reported instead of followed out of the heap.
bool inside_heap(uint32_t offset)
{
    return offset >= mem_heap_start && offset <= mem_last_header && (offset - mem_heap_start) % header_size == 0;
}

// Every byte written 0x55 and read back, then 0xAA and read back; false at
// the first that does not read back what was written.
bool heap_passes_test(uint32_t size)
{
    volatile uint8_t* heap = at_offset(mem_heap_start);
    for (uint32_t i = 0; i < size; ++i) {
        heap[i] = 0x55;
        if (heap[i] != 0x55) return false;
        heap[i] = 0xAA;
        if (heap[i] != 0xAA) return false;
    }
    return true;
}

// The same test eight bytes at a time: every byte is written and read back
// with each pattern and ends as 0xAA, and any byte that does not hold what
// was written fails it. For a heap of whole words on a multiple of 8, as the
// host's blocks and the show's sizes are; any other takes the plain test.
bool heap_passes_test_fast(uint32_t size)
{
    uint8_t* const heap = at_offset(mem_heap_start);
    if (reinterpret_cast<uintptr_t>(heap) % 8 != 0 || size % 8 != 0) return heap_passes_test(size);
    constexpr uint64_t fives = 0x5555555555555555u;
    constexpr uint64_t tens = 0xAAAAAAAAAAAAAAAAu;
    volatile uint64_t* const words = reinterpret_cast<volatile uint64_t*>(heap);
    for (uint32_t i = 0; i < size / 8; ++i) {
        words[i] = fives;
        if (words[i] != fives) return false;
        words[i] = tens;
        if (words[i] != tens) return false;
    }
    return true;
}

}  // namespace

bool mem_init(int* error_index)
{
    uint32_t size = mem_requested_size == 0 ? default_heap_size : mem_requested_size;
    uint32_t offset = 0;
    if (!host_alloc_memory(size, &offset, &mem_host_handle)) {
        *error_index = mem_error_no_heap;
        return false;
    }
    mem_heap_start = offset;
    heap_size = size;

    if (!(fast_paths_on ? heap_passes_test_fast(size) : heap_passes_test(size))) {
        *error_index = mem_error_test_failed;
        host_free_memory(mem_host_handle);
        return false;
    }

    mem_last_header = mem_heap_start + size - header_size;
    write_header(mem_heap_start, 'F', 0, mem_last_header, size - 2 * header_size);
    write_header(mem_last_header, 'B', mem_heap_start, 0, 0);
    return true;
}

void mem_shutdown()
{
    if (heap_size == 0) return;
    host_free_memory(mem_host_handle);
    heap_size = 0;
}

void mem_check_chain()
{
    uint32_t offset = mem_heap_start;
    uint32_t came_from = 0;
    // A list can hold at most one header per 16 bytes; a longer walk is a loop.
    // The previous links are checked too: mem_alloc_top walks them and
    // mem_free and mem_resize follow them, so a damaged one must stop the
    // program here rather than lead a write out of the heap.
    for (uint32_t steps = heap_size / header_size + 1; steps > 0; --steps) {
        if (!inside_heap(offset)) break;
        const BlockHeader* h = header_at(offset);
        if (std::memcmp(h->marker, "QZV", 3) != 0 || h->previous != came_from) break;
        if (h->next == 0) {
            if (offset == mem_last_header) return;
            break;
        }
        came_from = offset;
        offset = h->next;
    }
    fault_from_call("Memory control block list is corrupted.\n\r$", exit_block_list_corrupted);
}

uint8_t* mem_alloc(uint32_t size)
{
    mem_check_chain();
    uint32_t n = round_up(size);
    if (n < size) allocation_error();
    for (uint32_t offset = mem_heap_start; offset != 0; offset = header_at(offset)->next) {
        BlockHeader* block = header_at(offset);
        if (block->state == 'B' || block->size < n) continue;
        if (block->size > n + header_size) {
            uint32_t split = offset + header_size + n;
            uint32_t old_next = block->next;
            write_header(split, 'F', offset, old_next, block->size - n - header_size);
            header_at(old_next)->previous = split;
            block->next = split;
            block->size = n;
        }
        block->state = 'B';
        return data_of(offset);
    }
    allocation_error();
}

uint8_t* mem_alloc_top(uint32_t size)
{
    mem_check_chain();
    uint32_t n = round_up(size);
    if (n < size) allocation_error();
    uint32_t free_offset = header_at(mem_last_header)->previous;
    while (free_offset != 0 && header_at(free_offset)->state != 'F') free_offset = header_at(free_offset)->previous;
    if (free_offset == 0) allocation_error();
    BlockHeader* free_block = header_at(free_offset);
    if (free_block->size < n || free_block->size - n < header_size) allocation_error();

    uint32_t above = free_block->next;
    free_block->size -= n + header_size;
    uint32_t top = free_offset + header_size + free_block->size;
    write_header(top, 'B', free_offset, above, n);
    free_block->next = top;
    header_at(above)->previous = top;
    return data_of(top);
}

void mem_free(uint8_t* data)
{
    mem_check_chain();
    uint32_t b = header_of(data);
    uint32_t p = header_at(b)->previous;
    uint32_t x = header_at(b)->next;

    uint32_t start = 0;
    if (p != 0 && header_at(p)->state != 'B') {
        start = p;
    } else {
        header_at(b)->state = 'F';
        if (header_at(x)->state == 'B') return;
        start = b;
    }
    uint32_t end = header_at(x)->state != 'B' ? header_at(x)->next : x;

    header_at(start)->size = end - start - header_size;
    header_at(start)->next = end;
    header_at(end)->previous = start;
}

uint32_t mem_size(const uint8_t* data) { return header_at(header_of(data))->size; }

void mem_resize(uint8_t* data, uint32_t new_size)
{
    mem_check_chain();
    uint32_t n = round_up(new_size);
    uint32_t b = header_of(data);
    uint32_t e = header_at(b)->next;
    if (header_at(e)->state != 'B') e = header_at(e)->next;
    // The rest must leave room for the free header that takes it over.
    if (n < new_size || n + 2 * header_size > e - b) allocation_error();

    header_at(b)->size = n;
    uint32_t f = b + header_size + n;
    write_header(f, 'F', b, e, e - f - header_size);
    header_at(b)->next = f;
    header_at(e)->previous = f;
}
