// logo_picture: the finale's title, "afterglow", as polished chrome tubes
// in finale_palette's colours: each pixel of a letter reflects a cool grey
// sky (entries 1..63) above the horizon and the warm ground of the fire
// (64..110) below it, by the tube's surface normal, with a dark outline
// that parts the letters from the burning clouds. A dark floor with a
// line of thanks in grey closes the bottom of the screen, and 0 everywhere
// else lets the clouds through.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

constexpr double logo_x_height = 25.0;
constexpr double logo_tracking = -0.16;
constexpr double logo_weight = 0.32;
constexpr double logo_baseline = 74.0;
// The finale repeats its rows 100..149 in rows 150..199; the logo covers
// them with a dark floor under a warm horizon line.
constexpr int floor_top = 150;
constexpr double outline_width = 1.6;

// The chrome: the view ray reflected off a tube of round section. Its
// upward part picks the sky, its downward part the ground; a highlight
// from a light up and to the left whitens the sky side.
uint8_t chrome(const StrokeSample& s)
{
    double r = s.depth;
    double nz = std::sqrt(std::max(0.0, 1.0 - r * r));
    double nx = s.nx * r, ny = s.ny * r;
    // Reflection of the view direction (0, 0, 1) about the normal.
    double ry = 2.0 * nz * ny;
    double rx = 2.0 * nz * nx;
    double up = -ry;  // picture y grows downwards
    double lx = -0.45, ly = -0.55, lz = 0.70;
    double glint = std::pow(std::max(0.0, rx * lx + ry * ly + (2.0 * nz * nz - 1.0) * lz), 24.0);
    if (up > -0.08) {
        // Sky: brightest just above the horizon, deepening upwards.
        // The sides of a tube look along the horizon, away from the bright
        // sky straight behind the viewer, so they darken too.
        double t = std::clamp((up + 0.08) / 1.08 + 0.4 * std::fabs(rx), 0.0, 1.0);
        double level = 60.0 - 44.0 * std::pow(t, 0.6) + 40.0 * glint;
        return static_cast<uint8_t>(std::clamp(std::lround(level), 8L, 63L));
    }
    // Ground: dark at the horizon line, glowing brighter towards the
    // bottom of the tube, as if lit by the fire below.
    double t = std::clamp((-up - 0.08) / 0.92, 0.0, 1.0);
    double level = 66.0 + 44.0 * std::pow(t, 0.8);
    return static_cast<uint8_t>(std::clamp(std::lround(level), 64L, 110L));
}

}  // namespace

Bytes make_logo_picture()
{
    StrokeField logo = measure_strokes(
        lay_text("afterglow", 160, logo_baseline, logo_x_height, logo_weight * logo_x_height / 2.0, logo_tracking),
        outline_width + 1.0);
    StrokeField thanks = measure_strokes(lay_lines({{"thank you for watching", 160, 182, 9, 0.18}}), 1.0);
    Bytes picture(picture_width * picture_height, 0);
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            uint8_t& p = picture[y * picture_width + x];
            const StrokeSample& s = logo.at(x, y);
            if (s.edge < 0.0) {
                p = chrome(s);
            } else if (s.edge < outline_width) {
                p = 2;
            } else if (y >= floor_top) {
                double c = thanks.at(x, y).coverage();
                if (y < floor_top + 2) {
                    p = static_cast<uint8_t>(y == floor_top ? 96 : 84);
                } else if (c > 0.0) {
                    p = static_cast<uint8_t>(std::lround(8.0 + 46.0 * c));
                } else {
                    // The floor fades from a warm glow under the horizon to
                    // near black at the bottom.
                    double t = (y - floor_top - 2.0) / (picture_height - floor_top - 2.0);
                    p = static_cast<uint8_t>(t < 0.25 ? 70 - std::lround(20.0 * t) : 1 + std::lround(6.0 * (1.0 - t)));
                }
            }
        }
    }
    return picture;
}
