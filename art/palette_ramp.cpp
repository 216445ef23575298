// Fills palette entries with a piecewise-linear ramp through coloured keys,
// as 6-bit DAC levels. Reads the keys; writes the entries it is given.
#include <algorithm>
#include <cmath>

#include "art/art.h"

void write_ramp(Bytes& palette, int first, int count, const std::vector<RampKey>& keys)
{
    auto level = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 63.0), 0L, 63L)); };
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0.0 : i / double(count - 1);
        size_t k = 1;
        while (k + 1 < keys.size() && keys[k].t < t) ++k;
        const RampKey& lo = keys[k - 1];
        const RampKey& hi = keys[k];
        double f = std::clamp((t - lo.t) / (hi.t - lo.t), 0.0, 1.0);
        uint8_t* entry = &palette[(first + i) * 3];
        entry[0] = level(lo.r + (hi.r - lo.r) * f);
        entry[1] = level(lo.g + (hi.g - lo.g) * f);
        entry[2] = level(lo.b + (hi.b - lo.b) * f);
    }
}
