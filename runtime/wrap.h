// Sums, differences and products that wrap at 32 bits as the processor's
// registers do, worked out on unsigned values and read back as signed (a
// signed overflow would be undefined behaviour).
#pragma once

#include <cstdint>

// clang-format off
inline int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrap_mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// clang-format on
