// overlay_image: the emblem stamped on every beat of order 5, drawn in the
// corner u < 92, v < 92 of a 256 x 256 texture in fire (bank 1): a sun
// rising striped over a dark horizon with its grid, inside a bevelled ring
// lit from the top left, every part parted from the next by a near-black
// line (1). Texels outside the corner stay 0.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

constexpr int emblem_size = 92;
constexpr double centre = 45.5;
constexpr double rim = 45.5;  // outline to here
constexpr double ring_outer = 44.0;
constexpr double ring_inner = 37.5;
constexpr double field = 36.5;  // inner outline between ring and field
constexpr double sun_x = 45.5, horizon = 56.0, sun_radius = 25.0;

uint8_t fire(double level) { return static_cast<uint8_t>(32 + std::clamp(std::lround(level), 0L, 31L)); }

// The ring's section is a half round: its normal tilts from the inner
// edge to the outer one; the light falls from the top left and the front.
uint8_t ring_texel(double x, double y, double r)
{
    double s = (r - (ring_inner + ring_outer) / 2.0) / ((ring_outer - ring_inner) / 2.0);
    double nz = std::sqrt(std::max(0.0, 1.0 - s * s));
    double nx = s * x / r, ny = s * y / r;
    double light = std::max(0.0, -0.5 * nx - 0.6 * ny + 0.62 * nz);
    return fire(9.0 + 21.0 * light);
}

uint8_t field_texel(double u, double v)
{
    double dx = u - sun_x, dy = v - horizon;
    if (v < horizon) {
        double d = std::hypot(dx, dy);
        // Stripes cut the sun's lower part, thicker towards the horizon.
        double below = (horizon - v) / sun_radius;
        bool stripe =
            (below > 0.05 && below < 0.11) || (below > 0.19 && below < 0.24) || (below > 0.33 && below < 0.37);
        if (d < sun_radius - 1.0 && !stripe) return fire(30.0 - 15.0 * (1.0 - below));
        if (d < sun_radius + 0.5 && !stripe) return 1;
        // The sky glows warmer near the horizon.
        return fire(4.0 + 6.0 * (1.0 - std::min(1.0, (horizon - v) / 30.0)));
    }
    if (v < horizon + 1.0) return fire(26.0);
    // The ground: dark, crossed by grid rows and by lines running to the
    // sun's foot.
    double depth = dy / (centre + field - horizon);
    bool row = depth > 0.1 && std::fmod(std::sqrt(dy) * 1.6, 1.0) < 0.3;
    double spread = dx / std::max(dy, 0.5);
    bool line = depth > 0.12 && std::fabs(spread * 1.5 - std::round(spread * 1.5)) < 0.12;
    if (row || line) return fire(11.0 + 6.0 * depth);
    return fire(2.0);
}

}  // namespace

Bytes make_overlay_image()
{
    Bytes texture(65536, 0);
    for (int v = 0; v < emblem_size; ++v) {
        for (int u = 0; u < emblem_size; ++u) {
            double x = u - centre, y = v - centre;
            double r = std::hypot(x, y);
            uint8_t value = 0;
            if (r > rim) {
                value = 0;
            } else if (r > ring_outer || (r > field && r <= ring_inner)) {
                value = 1;
            } else if (r > ring_inner) {
                value = ring_texel(x, y, r);
            } else {
                value = field_texel(u, v);
            }
            texture[v * 256 + u] = value;
        }
    }
    return texture;
}
