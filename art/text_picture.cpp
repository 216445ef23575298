// Turns lines of text into a bank-0 picture: the letters' ink shaded from
// top to bottom, anti-aliased edges, a dark halo round them on a background
// of 0. Reads the lines; writes a 64,000-byte picture.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "art/art.h"

std::vector<Stroke> lay_lines(const std::vector<TextLine>& lines)
{
    std::vector<Stroke> strokes;
    for (const TextLine& line : lines) {
        std::vector<Stroke> laid =
            lay_text(line.text, line.centre_x, line.baseline, line.x_height, line.weight * line.x_height / 2.0);
        strokes.insert(strokes.end(), laid.begin(), laid.end());
    }
    return strokes;
}

Bytes make_text_picture(const std::vector<TextLine>& lines, const TextStyle& style)
{
    StrokeField field = measure_strokes(lay_lines(lines), style.halo_reach + 1.0);
    // The rows the ink occupies set the span of the top-to-bottom shade.
    int first_row = picture_height, last_row = 0;
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            if (field.at(x, y).coverage() > 0.0) {
                if (x == 0 || y == 0 || x == picture_width - 1 || y == picture_height - 1) {
                    throw std::logic_error("a line of text runs off the picture");
                }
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
            const StrokeSample& s = field.at(x, y);
            double ink = s.coverage() * body;
            // The halo darkens whatever lies under the picture next to the
            // letters, so they stand off any scene; it fades out with
            // distance and never falls below 1 while it lasts, since 0
            // would let the scene through.
            double halo = 0.0;
            if (style.halo_level > 0 && s.edge < style.halo_reach) {
                double fall = 1.0 - std::max(0.0, s.edge) / style.halo_reach;
                halo = std::max(1.0, style.halo_level * fall);
            }
            double value = std::max(ink, halo);
            picture[y * picture_width + x] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 31L));
        }
    }
    return picture;
}

Bytes for_inverted_overlay(Bytes picture)
{
    for (uint8_t& v : picture) v = static_cast<uint8_t>(31 - v);
    return picture;
}
