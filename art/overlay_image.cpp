// overlay_image: the emblem stamped on the beat, drawn in the corner
// u < 92, v < 92 of a 256 x 256 texture: a fire-coloured medallion (bank 1,
// 32..63) with a near-black rim (1), a bright five-pointed star and a thin
// green inner ring (64..70). Texels outside the corner stay 0.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

// True inside a five-pointed star of outer radius `outer` centred on the
// origin, one point straight up.
bool inside_star(double x, double y, double outer)
{
    double r = std::hypot(x, y);
    double a = std::atan2(x, -y);
    double sector = 2.0 * std::numbers::pi / 5.0;
    double local = std::fabs(std::remainder(a, sector)) / (sector / 2.0);  // 0 at a point, 1 between
    double inner = outer * 0.42;
    double edge = outer + (inner - outer) * local;
    return r <= edge;
}

}  // namespace

Bytes make_overlay_image()
{
    constexpr int size = 92;
    constexpr double centre = 45.5;
    Bytes texture(65536, 0);
    for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) {
            double x = u - centre, y = v - centre;
            double r = std::hypot(x, y);
            uint8_t value = 0;
            if (r <= 45.5) {
                if (r > 42.0) {
                    value = 1;
                } else if (std::fabs(r - 33.0) < 1.0) {
                    value = static_cast<uint8_t>(64 + std::clamp(std::lround((v / 91.0) * 6.0), 0L, 6L));
                } else if (inside_star(x, y, 29.0)) {
                    value = static_cast<uint8_t>(58 + std::lround(5.0 * (1.0 - r / 29.0)));
                } else {
                    // The fire deepens towards the rim and the bottom.
                    double heat = 1.0 - 0.55 * (r / 42.0) - 0.25 * (v / 91.0);
                    value = static_cast<uint8_t>(32 + std::clamp(std::lround(heat * 26.0), 0L, 31L));
                }
            }
            texture[v * 256 + u] = value;
        }
    }
    return texture;
}
