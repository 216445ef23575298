// The one float-to-integer conversion of the 3D code: nearest, ties to even,
// with the range tested before converting so no conversion is undefined.
// A value that does not fit, or is not a number, gives the type's lowest
// value. Defined here so the per-vertex loops inline it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/runtime.h"

namespace rounding_detail {

template <typename Integer>
Integer round_to_plain(double value)
{
    constexpr double lowest = std::numeric_limits<Integer>::min();
    constexpr double highest = std::numeric_limits<Integer>::max();
    const double rounded = std::nearbyint(value);
    if (!(rounded >= lowest && rounded <= highest)) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(rounded);
}

#if defined(__SSE2__)
// The processor's own conversion rounds in the current mode, as nearbyint
// does, and gives -2^31 for anything that does not fit 32 bits or is not a
// number: exactly the 32-bit result, and, with one range test, the 16-bit
// one, in a single instruction and without a library call.
inline int32_t round_to_int32_fast(double value) { return _mm_cvtsd_si32(_mm_set_sd(value)); }

inline int16_t round_to_int16_fast(double value)
{
    const int32_t rounded = round_to_int32_fast(value);
    if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(rounded);
}
#else
// Without SSE2 there is no such conversion; the plain rounding serves both.
inline int32_t round_to_int32_fast(double value) { return round_to_plain<int32_t>(value); }
inline int16_t round_to_int16_fast(double value) { return round_to_plain<int16_t>(value); }
#endif

}  // namespace rounding_detail

// Nearest integer, ties to even, as a signed 16-bit value; -32768 for a
// value that does not fit or is not a number.
inline int16_t round_to_int16(double value)
{
    return fast_paths_on ? rounding_detail::round_to_int16_fast(value)
                         : rounding_detail::round_to_plain<int16_t>(value);
}

// The same rounding as a signed 32-bit value, -2^31 when it does not fit,
// for depths and sizes that may exceed 16 bits.
inline int32_t round_to_int32(double value)
{
    return fast_paths_on ? rounding_detail::round_to_int32_fast(value)
                         : rounding_detail::round_to_plain<int32_t>(value);
}
