// The one float-to-integer conversion of the 3D code: nearest, ties to even,
// with the range tested before converting so no conversion is undefined.
// A value that does not fit, or is not a number, gives the type's lowest
// value. Defined here so the per-vertex loops inline it.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/runtime.h"

namespace rounding_detail {

// The fast way to the nearest integer, without a library call: below 2^51
// in magnitude, adding 1.5 x 2^52 leaves no fraction bits, so the addition
// itself rounds (to nearest, ties to even, as nearbyint does), and taking
// the constant away again is exact. Anything larger, infinite or not a
// number comes back as it is and fails every range test below, as
// nearbyint's result would. Needs doubles evaluated as doubles.
static_assert(FLT_EVAL_METHOD == 0, "the rounding addition needs double evaluation");
inline double nearest_by_addition(double value)
{
    constexpr double shifter = 6755399441055744.0;  // 1.5 x 2^52
    if (!(std::fabs(value) < 2251799813685248.0)) return value;  // 2^51
    return (value + shifter) - shifter;
}

template <typename Integer>
Integer round_to(double value)
{
    constexpr double lowest = std::numeric_limits<Integer>::min();
    constexpr double highest = std::numeric_limits<Integer>::max();
    double rounded = fast_paths_on ? nearest_by_addition(value) : std::nearbyint(value);
    if (!(rounded >= lowest && rounded <= highest)) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(rounded);
}

}  // namespace rounding_detail

// Nearest integer, ties to even, as a signed 16-bit value; -32768 for a
// value that does not fit or is not a number.
inline int16_t round_to_int16(double value) { return rounding_detail::round_to<int16_t>(value); }

// The same rounding as a signed 32-bit value, -2^31 when it does not fit,
// for depths and sizes that may exceed 16 bits.
inline int32_t round_to_int32(double value) { return rounding_detail::round_to<int32_t>(value); }
