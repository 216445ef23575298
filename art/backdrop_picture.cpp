// The backdrop: a map of colour banks (every pixel 0, 32, ..., 224) laid
// out as a sunburst round the screen centre: a fire core, a teal ring,
// and beyond it twelve rays, turning a little as they go out, in azure,
// rose and ice. The glow drawn under it shows in the bank of each region,
// so a cloud crossing a border changes colour along a clean edge.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

constexpr int fire_bank = 1, rose_bank = 2, azure_bank = 3, ice_bank = 6, teal_bank = 5;

}  // namespace

Bytes make_backdrop_picture()
{
    Bytes picture(picture_width * picture_height, 0);
    const int rays[3] = {azure_bank, rose_bank, ice_bank};
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            // Pixels are 1.2 times as tall as wide: measure in square units.
            double dx = x + 0.5 - 160.0, dy = (y + 0.5 - 100.0) * 1.2;
            double r = std::hypot(dx, dy);
            int bank;
            if (r < 44.0) {
                bank = fire_bank;
            } else if (r < 82.0) {
                bank = teal_bank;
            } else {
                double turn = std::atan2(dy, dx) / (2.0 * std::numbers::pi) + 0.04 * std::log(r / 82.0);
                int ray = static_cast<int>(std::floor(turn * 12.0 + 12.0)) % 12;
                bank = rays[ray % 3];
            }
            picture[y * picture_width + x] = static_cast<uint8_t>(bank * 32);
        }
    }
    return picture;
}
