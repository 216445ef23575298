// Turns the coverage of a text picture into bank-0 brightness values: the
// letters shaded from top to bottom, their edges blended, a dim rim around
// them. Reads the coverage or the lines; writes a 64,000-byte picture.
#include <algorithm>
#include <cmath>

#include "art/art.h"

Bytes shade_text_picture(const Coverage& coverage, const TextStyle& style)
{
    // The rows the letters occupy set the span of the top-to-bottom shade.
    int first_row = picture_height, last_row = 0;
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            if (coverage.at(x, y) > 0.0f) {
                first_row = std::min(first_row, y);
                last_row = std::max(last_row, y);
            }
        }
    }
    double span = std::max(1, last_row - first_row);
    Bytes picture(picture_width * picture_height, 0);
    for (int y = 0; y < picture_height; ++y) {
        double t = std::clamp((y - first_row) / span, 0.0, 1.0);
        double body = style.top_level + (style.bottom_level - style.top_level) * t;
        for (int x = 0; x < picture_width; ++x) {
            double c = coverage.at(x, y);
            double rim = 0.0;
            if (style.shadow_level > 0) {
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= picture_width || ny >= picture_height) {
                            continue;
                        }
                        double fall = 1.0 - std::sqrt(dx * dx + dy * dy) / 3.0;
                        rim = std::max(rim, coverage.at(nx, ny) * fall);
                    }
                }
            }
            double value = std::max(c * body, rim * style.shadow_level);
            picture[y * picture_width + x] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 31L));
        }
    }
    return picture;
}

Bytes make_text_picture(const std::vector<TextLine>& lines, const TextStyle& style)
{
    Coverage coverage;
    for (const TextLine& line : lines) {
        draw_text(coverage, line.text, line.centre_x, line.top, line.cell);
    }
    return shade_text_picture(coverage, style);
}
