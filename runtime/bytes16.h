// Sixteen bytes as one value, the fast paths' unit of work, with the few
// operations they use.
#pragma once

#include <cstdint>

// Sixteen bytes processed as one value: the fast paths' unit of work. The
// compiler maps it to the processor's 128-bit vector registers where there
// are any; lanes never carry into each other.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 load_bytes16(const uint8_t* bytes)
{
    Bytes16 value;
    __builtin_memcpy(&value, bytes, sizeof value);
    return value;
}
inline void store_bytes16(uint8_t* bytes, Bytes16 value) { __builtin_memcpy(bytes, &value, sizeof value); }
inline Bytes16 splat_bytes16(uint8_t byte) { return Bytes16{} + byte; }
inline Bytes16 min_bytes16(Bytes16 a, Bytes16 b) { return a < b ? a : b; }
inline Bytes16 max_bytes16(Bytes16 a, Bytes16 b) { return a > b ? a : b; }
inline Bytes16 distance_bytes16(Bytes16 a, Bytes16 b) { return max_bytes16(a, b) - min_bytes16(a, b); }
inline bool all_zero_bytes16(Bytes16 value)
{
    uint64_t halves[2];
    __builtin_memcpy(halves, &value, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}
