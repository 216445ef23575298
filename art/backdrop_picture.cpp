// The backdrop: a map of colour banks (every pixel 0, 32, ..., 224) in soft
// plasma bands, which tints the glow clouds drawn under it bank by bank.
#include <algorithm>
#include <cmath>

#include "art/art.h"

Bytes make_backdrop_picture()
{
    Bytes picture(picture_width * picture_height, 0);
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            double r = std::hypot(x - 160.0, (y - 100.0) * 1.2);
            double v = std::sin(x / 41.0) + std::sin(y / 29.0 + 1.3) + std::sin((x + y) / 57.0) +
                       std::sin(r / 23.0);
            // v stays mostly within -3..3: eight equal bands, one per bank,
            // the rare peaks beyond joining the outer banks.
            int bank = std::clamp(static_cast<int>(std::floor((v + 3.0) / 6.0 * 8.0)), 0, 7);
            picture[y * picture_width + x] = static_cast<uint8_t>(bank * 32);
        }
    }
    return picture;
}
