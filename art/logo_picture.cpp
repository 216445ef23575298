// logo_picture: the finale's "AFTERGLOW" logo in finale_palette colours: the
// letters a grey metal ramp (bright at the top), a blue-cyan rim round them,
// a grey line of thanks at the bottom, and 0 everywhere else so the lifted
// clouds glow around it.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace {

constexpr int logo_top = 20;
constexpr int logo_cell = 6;
constexpr int logo_height = 7 * logo_cell;

}  // namespace

Bytes make_logo_picture()
{
    Coverage logo, thanks;
    draw_text(logo, "AFTERGLOW", 160, logo_top, logo_cell);
    draw_text(thanks, "THANK YOU FOR WATCHING", 160, 178, 2);
    Bytes picture(picture_width * picture_height, 0);
    for (int y = 0; y < picture_height; ++y) {
        double t = std::clamp((y - logo_top) / double(logo_height), 0.0, 1.0);
        int metal = static_cast<int>(std::lround(63.0 - 33.0 * t));  // grey 63 at the top to 30
        for (int x = 0; x < picture_width; ++x) {
            uint8_t& p = picture[y * picture_width + x];
            if (logo.at(x, y) >= 0.5f) {
                p = static_cast<uint8_t>(metal);
                continue;
            }
            // The rim: brightest blue next to the letters, fading out over
            // four pixels (entries 110 down to 70).
            double nearest = 99.0;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < picture_width && ny < picture_height &&
                        logo.at(nx, ny) >= 0.5f) {
                        nearest = std::min(nearest, std::sqrt(double(dx * dx + dy * dy)));
                    }
                }
            }
            if (nearest <= 4.0) {
                p = static_cast<uint8_t>(std::lround(110.0 - 10.0 * nearest));
            } else if (thanks.at(x, y) > 0.0f) {
                p = static_cast<uint8_t>(std::lround(20.0 + 24.0 * thanks.at(x, y)));
            }
        }
    }
    return picture;
}
