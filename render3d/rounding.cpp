// The one float-to-integer conversion of the 3D code: nearest, ties to even,
// with the range tested before converting so no conversion is undefined.
#include <cmath>

#include "render3d/render3d.h"

int16_t round_to_int16(double value)
{
    double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return -32768;
    return static_cast<int16_t>(rounded);
}
