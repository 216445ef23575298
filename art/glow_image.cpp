// The glow sprite's texture: a point of light as a lens sees it, a small hot
// cone of 31 at the centre over a faint disc of glare whose rim thins out,
// and nothing beyond 70 % of the way to the texture's edges. Writes the
// 256 x 256 texture; reads nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/art.h"

namespace {

// Radii as fractions of the sprite's half width. The cone is steep enough
// that the emboss filter sees it as a bright ridge at every sprite size;
// the glare is one level the additive scenes sum into coloured light where
// few sprites overlap, white only where many cores meet.
constexpr double core_radius = 0.15;
constexpr double glare_radius = 0.42;
constexpr double rim_radius = 0.7;
// The glare is held at one step of 4 so that its rim, where the step
// scatters into dots, reads in the emboss relief as a ring of 16s rather
// than as 4s along contour lines.
constexpr double glare_level = 4.0;

double smoothstep(double edge0, double edge1, double x)
{
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Error diffusion (Floyd-Steinberg, serpentine) of a field onto multiples
// of `step`: the local mean follows the field, so the rim's fall shows as a
// thinning scatter of dots rather than as a ring.
std::vector<int> diffuse(const std::vector<double>& field, double step)
{
    std::vector<int> out(field.size(), 0);
    std::vector<double> here(258, 0.0), below(258, 0.0);
    for (int v = 0; v < 256; ++v) {
        const int dir = v % 2 == 0 ? 1 : -1;
        for (int k = 0; k < 256; ++k) {
            const int u = dir > 0 ? k : 255 - k;
            const double f = field[v * 256 + u];
            if (f <= 0.0) continue;
            const double want = f / step + here[u + 1];
            const double got = std::floor(want + 0.5);
            const double e = want - got;
            out[v * 256 + u] = static_cast<int>(got * step);
            here[u + 1 + dir] += e * 7.0 / 16.0;
            below[u + 1 - dir] += e * 3.0 / 16.0;
            below[u + 1] += e * 5.0 / 16.0;
            below[u + 1 + dir] += e * 1.0 / 16.0;
        }
        here.swap(below);
        std::fill(below.begin(), below.end(), 0.0);
    }
    return out;
}

}  // namespace

Bytes make_glow_image()
{
    std::vector<double> glare(65536, 0.0), cone(65536, 0.0);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            // Sprites sample texels 0..254 in each direction, so the light
            // is centred between texels 127 and 128.
            double s = std::hypot(u - 127.5, v - 127.5) / 127.5;
            glare[v * 256 + u] = glare_level * (1.0 - smoothstep(glare_radius, rim_radius, s));
            // The cone's tip is flat for its first 5 %, so the four centre
            // texels all reach 31.
            cone[v * 256 + u] =
                s < core_radius ? (31.0 - glare_level) * std::min(1.0, (1.0 - s / core_radius) / 0.95) : 0.0;
        }
    }
    std::vector<int> glare_steps = diffuse(glare, glare_level);
    Bytes texture(65536, 0);
    for (int i = 0; i < 65536; ++i) {
        long light = glare_steps[i] + std::lround(cone[i]);
        texture[i] = static_cast<uint8_t>(std::clamp(light, 0L, 31L));
    }
    return texture;
}
