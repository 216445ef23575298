// Unpacks a heap block: a "dlz" container is decoded into a new block of its
// unpacked length, any other block is copied whole. Reads the source block,
// writes the new block, frees the source; a damaged container ends the
// program through the fault report.
#include <cstring>

#include "assets/assets.h"
#include "runtime/runtime.h"

namespace {

[[noreturn]] void packed_data_damaged() { fault_from_call("Packed data is damaged.$", exit_packed_data_damaged); }

}  // namespace

uint8_t* dlz_decode(uint8_t* destination, uint8_t* source)
{
    // The block's recorded size bounds every read: the stream is never
    // followed past the block, whatever the header claims.
    uint32_t source_size = mem_size(source);
    if (source_size < dlz_header_size) {
        packed_data_damaged();
    }
    uint32_t unpacked = dlz_unpacked_length(source);
    if (mem_size(destination) < unpacked) {
        packed_data_damaged();
    }
    // The header's packed length says where the container ends: the bytes
    // after it (the block's rounding, or whatever its last owner left there)
    // must never decode as if they belonged to it.
    uint32_t packed = dlz_packed_length(source);
    if (packed > source_size - dlz_header_size) {
        packed_data_damaged();
    }
    DlzOutcome outcome = dlz_decode_bytes(destination, unpacked, source + dlz_header_size, packed);
    if (outcome.status != dlz_ok) {
        packed_data_damaged();
    }
    mem_free(source);
    return destination;
}

uint8_t* unpack_asset(uint8_t* source)
{
    uint32_t size = mem_size(source);
    if (dlz_is_container(source, size)) {
        if (size < dlz_header_size) {
            packed_data_damaged();
        }
        return dlz_decode(mem_alloc(dlz_unpacked_length(source)), source);
    }
    uint8_t* copy = mem_alloc(size);
    std::memcpy(copy, source, size);
    mem_free(source);
    return copy;
}
