// The show's type face: a geometric lower-case sans drawn as strokes (lines
// and circular arcs on a grid whose unit is the x-height), and the routine
// that lays a line of text out as strokes in picture coordinates. Reads
// nothing else; writes only the strokes it returns.
#include <map>

#include "art/art.h"

namespace {

// Glyph space: x to the right, y up, the baseline at y = 0 and the x-height
// at y = 1. Bowls are circles of radius 1/2; ascenders reach 1.4 and
// descenders -0.45.
struct GlyphStroke {
    bool arc;
    double a, b, c, d, e;  // line: x1, y1, x2, y2; arc: centre x, y, radius, start, sweep (degrees, + is anticlockwise)
};

struct Glyph {
    double width;
    std::vector<GlyphStroke> strokes;
};

GlyphStroke line(double x1, double y1, double x2, double y2) { return {false, x1, y1, x2, y2, 0.0}; }
GlyphStroke arc(double cx, double cy, double r, double start, double sweep) { return {true, cx, cy, r, start, sweep}; }
GlyphStroke dot(double x, double y) { return line(x, y, x, y); }
GlyphStroke bowl() { return arc(0.5, 0.5, 0.5, 0.0, 360.0); }

const std::map<char, Glyph>& glyphs()
{
    static const std::map<char, Glyph> table = {
        {'a', {1.0, {bowl(), line(1, 1, 1, 0)}}},
        {'b', {1.0, {line(0, 0, 0, 1.4), bowl()}}},
        {'c', {0.86, {arc(0.5, 0.5, 0.5, 48, 264)}}},
        {'d', {1.0, {bowl(), line(1, 0, 1, 1.4)}}},
        {'e', {1.0, {line(0, 0.5, 1, 0.5), arc(0.5, 0.5, 0.5, 0, 312)}}},
        {'f', {0.8, {line(0.28, 0, 0.28, 1.05), arc(0.63, 1.05, 0.35, 180, -120), line(0, 1, 0.66, 1)}}},
        {'g', {1.0, {bowl(), line(1, 1, 1, 0), arc(0.5, 0, 0.5, 0, -150)}}},
        {'h', {1.0, {line(0, 0, 0, 1.4), arc(0.5, 0.5, 0.5, 180, -180), line(1, 0.5, 1, 0)}}},
        {'i', {0.0, {line(0, 0, 0, 1), dot(0, 1.34)}}},
        {'j', {0.36, {line(0.36, 1, 0.36, -0.05), arc(0.06, -0.05, 0.3, 0, -165), dot(0.36, 1.34)}}},
        {'k', {0.8, {line(0, 0, 0, 1.4), line(0, 0.36, 0.76, 1), line(0.28, 0.6, 0.8, 0)}}},
        {'l', {0.0, {line(0, 0, 0, 1.4)}}},
        {'m',
         {1.44,
          {line(0, 0, 0, 1), arc(0.36, 0.64, 0.36, 180, -180), line(0.72, 0.64, 0.72, 0),
           arc(1.08, 0.64, 0.36, 180, -180), line(1.44, 0.64, 1.44, 0)}}},
        {'n', {1.0, {line(0, 0, 0, 1), arc(0.5, 0.5, 0.5, 180, -180), line(1, 0.5, 1, 0)}}},
        {'o', {1.0, {bowl()}}},
        {'p', {1.0, {line(0, 1, 0, -0.45), bowl()}}},
        {'q', {1.0, {bowl(), line(1, 1, 1, -0.45)}}},
        {'r', {0.74, {line(0, 0, 0, 1), arc(0.5, 0.5, 0.5, 180, -122)}}},
        {'s', {0.66, {arc(0.36, 0.75, 0.25, 25, 245), arc(0.36, 0.25, 0.25, 90, -245)}}},
        {'t', {0.68, {line(0.3, 1.3, 0.3, 0.3), arc(0.6, 0.3, 0.3, 180, 95), line(0, 1, 0.68, 1)}}},
        {'u', {1.0, {line(0, 1, 0, 0.5), arc(0.5, 0.5, 0.5, 180, 180), line(1, 1, 1, 0)}}},
        {'v', {0.9, {line(0, 1, 0.45, 0), line(0.45, 0, 0.9, 1)}}},
        {'w', {1.36, {line(0, 1, 0.34, 0), line(0.34, 0, 0.68, 1), line(0.68, 1, 1.02, 0), line(1.02, 0, 1.36, 1)}}},
        {'x', {0.84, {line(0, 0, 0.84, 1), line(0, 1, 0.84, 0)}}},
        {'y', {0.9, {line(0, 1, 0.45, 0), line(0.9, 1, 0.26, -0.45)}}},
        {'z', {0.84, {line(0, 1, 0.84, 1), line(0.84, 1, 0, 0), line(0, 0, 0.84, 0)}}},
        {'.', {0.0, {dot(0, 0)}}},
        {',', {0.0, {dot(0, 0), line(0, 0, -0.12, -0.3)}}},
        {'!', {0.0, {line(0, 1.4, 0, 0.45), dot(0, 0)}}},
        {'\'', {0.0, {line(0, 1.4, 0, 1.08)}}},
        {'-', {0.5, {line(0, 0.5, 0.5, 0.5)}}},
        {':', {0.0, {dot(0, 0), dot(0, 0.86)}}},
        {'/', {0.6, {line(0, -0.2, 0.6, 1.4)}}},
        {'*',
         {0.7,
          {line(0.35, 0.05, 0.35, 0.95), line(0, 0.5, 0.7, 0.5), line(0.12, 0.2, 0.58, 0.8),
           line(0.12, 0.8, 0.58, 0.2)}}},
        {' ', {0.05, {}}},
    };
    return table;
}

// Ink of neighbouring letters stays this far apart, in x-heights.
constexpr double letter_gap = 0.36;

const Glyph* find_glyph(char c)
{
    auto found = glyphs().find(c);
    return found == glyphs().end() ? nullptr : &found->second;
}

}  // namespace

double text_advance(const std::string& text, double x_height, double half_width, double tracking)
{
    double units = 0.0;
    bool first = true;
    for (char c : text) {
        const Glyph* g = find_glyph(c);
        if (g == nullptr) continue;
        if (!first) units += letter_gap + tracking + 2.0 * half_width / x_height;
        units += g->width;
        first = false;
    }
    return units * x_height + 2.0 * half_width;
}

std::vector<Stroke> lay_text(const std::string& text, double centre_x, double baseline, double x_height,
                             double half_width, double tracking)
{
    std::vector<Stroke> out;
    // Glyph x 0 of the first letter sits one half stroke right of the ink's
    // left edge.
    double pen = centre_x - text_advance(text, x_height, half_width, tracking) / 2.0 + half_width;
    for (char c : text) {
        const Glyph* g = find_glyph(c);
        if (g == nullptr) continue;
        for (const GlyphStroke& s : g->strokes) {
            Stroke p{};
            p.arc = s.arc;
            p.half_width = half_width;
            if (s.arc) {
                p.x1 = pen + s.a * x_height;
                p.y1 = baseline - s.b * x_height;
                p.radius = s.c * x_height;
                // Picture y grows downwards: an anticlockwise sweep in glyph
                // space is a clockwise one on the picture.
                p.start = -s.d;
                p.sweep = -s.e;
            } else {
                p.x1 = pen + s.a * x_height;
                p.y1 = baseline - s.b * x_height;
                p.x2 = pen + s.c * x_height;
                p.y2 = baseline - s.d * x_height;
            }
            out.push_back(p);
        }
        pen += (g->width + letter_gap + tracking) * x_height + 2.0 * half_width;
    }
    return out;
}
