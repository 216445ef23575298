// Sixteen bytes as one value, the fast paths' unit of work, with the few
// operations they use. They are written with the vector extensions of GCC
// (12 on, which has __builtin_shufflevector) and clang: AFTERGLOW_VECTORS is
// 1 there, and the fast versions built on them exist only then; with any
// other compiler every routine takes its plain version. A build may set it
// to 0 to check that.
#pragma once

#include <cstdint>

#if !defined(AFTERGLOW_VECTORS)
#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
#define AFTERGLOW_VECTORS 1
#else
#define AFTERGLOW_VECTORS 0
#endif
#endif

#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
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
#endif
