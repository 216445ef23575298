// Fuzz target of the container decoder as the show runs it: the input is
// copied into a top-of-heap block and handed to unpack_asset on the real
// memory manager. Every input must either unpack to exactly what a decode
// into exact-size buffers gives, or end in the damage report; the heap must
// come back whole either way.
#include <cstring>
#include <memory>
#include <vector>

#include "assets/assets.h"
#include "fuzz/fuzz_machine.h"
#include "runtime/runtime.h"

namespace {

// Room for the largest unpacked length a header can give, the input and
// the headers.
constexpr uint32_t heap_size = 8u << 20;
// What the source block holds after the input, up to its recorded size.
constexpr uint8_t padding_byte = 0x5A;

// The decode the unpacked block must match: the block's bytes up to the
// header's packed length, and the output, each in a buffer of exactly its
// size, so that any access past either is caught by the address sanitizer.
struct Reference {
    bool damaged;
    std::vector<uint8_t> output;
};

Reference decode_exactly(const uint8_t* block, uint32_t block_size)
{
    if (block_size < dlz_header_size) return {true, {}};
    uint32_t unpacked = dlz_unpacked_length(block);
    uint32_t packed = dlz_packed_length(block);
    if (packed > block_size - dlz_header_size) return {true, {}};
    std::unique_ptr<uint8_t[]> payload(new uint8_t[packed ? packed : 1]);
    std::memcpy(payload.get(), block + dlz_header_size, packed);
    std::vector<uint8_t> output(unpacked);
    DlzOutcome outcome = dlz_decode_bytes(output.data(), unpacked, payload.get(), packed);
    if (outcome.consumed > packed || outcome.written > unpacked) __builtin_trap();
    if (outcome.status == dlz_ok && outcome.written != unpacked) __builtin_trap();
    return {outcome.status != dlz_ok, std::move(output)};
}

void check_heap_whole()
{
    if (setjmp(fuzz_fault_exit) != 0) __builtin_trap();
    mem_check_chain();
    const BlockHeader* first = reinterpret_cast<const BlockHeader*>(at_offset(mem_heap_start));
    if (first->state != 'F' || first->next != mem_last_header) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_heap_start(heap_size);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return -1;
    uint8_t* source = mem_alloc_top(static_cast<uint32_t>(size));
    uint32_t source_size = mem_size(source);
    if (size > 0) std::memcpy(source, data, size);
    std::memset(source + size, padding_byte, source_size - size);
    std::vector<uint8_t> block(source, source + source_size);

    bool container = dlz_is_container(block.data(), source_size);
    Reference reference = container ? decode_exactly(block.data(), source_size) : Reference{false, {}};

    if (setjmp(fuzz_fault_exit) == 0) {
        uint8_t* result = unpack_asset(source);
        if (container) {
            // Success must mean the container really held this data.
            if (reference.damaged) __builtin_trap();
            if (mem_size(result) < reference.output.size()) __builtin_trap();
            if (!reference.output.empty() && std::memcmp(result, reference.output.data(), reference.output.size()) != 0)
                __builtin_trap();
        } else {
            if (mem_size(result) != source_size) __builtin_trap();
            if (source_size > 0 && std::memcmp(result, block.data(), source_size) != 0) __builtin_trap();
        }
        mem_free(result);
    } else {
        // The only report a container may end in is the damage report.
        if (!container || !reference.damaged) __builtin_trap();
        if (fuzz_fault_code != exit_packed_data_damaged) __builtin_trap();
        if (std::strcmp(fuzz_fault_message, "Packed data is damaged.$") != 0) __builtin_trap();
        if (setjmp(fuzz_fault_exit) != 0) __builtin_trap();
        fuzz_heap_release_all();
    }
    check_heap_whole();
    return 0;
}
