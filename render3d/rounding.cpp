// The one float-to-integer conversion of the 3D code: nearest, ties to even,
// with the range tested before converting so no conversion is undefined.
// A value that does not fit, or is not a number, gives the type's lowest value.
#include <cmath>
#include <limits>

#include "render3d/render3d.h"

namespace {

template <typename Integer>
Integer round_to(double value)
{
    constexpr double lowest = std::numeric_limits<Integer>::min();
    constexpr double highest = std::numeric_limits<Integer>::max();
    double rounded = std::nearbyint(value);
    if (!(rounded >= lowest && rounded <= highest)) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(rounded);
}

}  // namespace

int16_t round_to_int16(double value) { return round_to<int16_t>(value); }

int32_t round_to_int32(double value) { return round_to<int32_t>(value); }
