// The one float-to-integer conversion of the 3D code: nearest, ties to even,
// with the range tested before converting so no conversion is undefined.
// A value that does not fit, or is not a number, gives the type's lowest value.
#include <cfloat>
#include <cmath>
#include <limits>

#include "render3d/render3d.h"
#include "runtime/runtime.h"

namespace {

// The fast way to the nearest integer, without a library call: below 2^51
// in magnitude, adding 1.5 x 2^52 leaves no fraction bits, so the addition
// itself rounds (to nearest, ties to even, as nearbyint does), and taking
// the constant away again is exact. Anything larger, infinite or not a
// number comes back as it is and fails every range test below, as
// nearbyint's result would. Needs doubles evaluated as doubles.
static_assert(FLT_EVAL_METHOD == 0, "the rounding addition needs double evaluation");
double nearest_by_addition(double value)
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

}  // namespace

int16_t round_to_int16(double value) { return round_to<int16_t>(value); }

int32_t round_to_int32(double value) { return round_to<int32_t>(value); }
