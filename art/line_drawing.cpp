// Helpers the line shapes are drawn with: straight segments rounded to
// whole screen coordinates, polygonal arcs, stars and sparkles. Reads
// nothing; appends lines to the list it is given.
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

// Every shape here is worked out in doubles and broken into straight pieces that pass through
// add_segment, the one place where coordinates become whole numbers. Lines are only appended, so
// several calls on one list build up a single drawing.
int32_t whole(double v) { return static_cast<int32_t>(std::lround(v)); }

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

void add_segment(std::vector<ArtLine>& lines, double x1, double y1, double x2, double y2)
{
    lines.push_back({whole(x1), whole(y1), whole(x2), whole(y2)});
}

void add_arc(std::vector<ArtLine>& lines, double cx, double cy, double rx, double ry, double from, double to,
             int segments)
{
    // The end of piece k and the start of piece k + 1 come from the same expression, so they round
    // to the same point and the arc has no gaps. From 0 to 90 in 3 pieces gives 0-30, 30-60 and
    // 60-90 degrees.
    for (int k = 0; k < segments; ++k) {
        double a = radians(from + (to - from) * k / segments);
        double b = radians(from + (to - from) * (k + 1) / segments);
        add_segment(lines, cx + rx * std::cos(a), cy + ry * std::sin(a), cx + rx * std::cos(b), cy + ry * std::sin(b));
    }
}

void add_ray(std::vector<ArtLine>& lines, double cx, double cy, double r1, double r2, double angle)
{
    double a = radians(angle);
    add_segment(lines, cx + r1 * std::cos(a), cy + r1 * std::sin(a), cx + r2 * std::cos(a), cy + r2 * std::sin(a));
}

void add_star(std::vector<ArtLine>& lines, double cx, double cy, double outer, double inner, int points, double angle)
{
    for (int k = 0; k < points; ++k) {
        double tip = angle + 360.0 * k / points;
        // The inner corners lie halfway between tips: with 5 points and angle -90, the first tip
        // has corners at -126 and -54, and the next tip, at -18, starts from -54 again, which
        // closes the outline.
        double before = tip - 180.0 / points, after = tip + 180.0 / points;
        double t = radians(tip), b = radians(before), a = radians(after);
        add_segment(lines, cx + inner * std::cos(b), cy + inner * std::sin(b), cx + outer * std::cos(t),
                    cy + outer * std::sin(t));
        add_segment(lines, cx + outer * std::cos(t), cy + outer * std::sin(t), cx + inner * std::cos(a),
                    cy + inner * std::sin(a));
    }
}

void add_sparkle(std::vector<ArtLine>& lines, double cx, double cy, double size)
{
    add_segment(lines, cx - size, cy, cx + size, cy);
    add_segment(lines, cx, cy - size, cx, cy + size);
    // The diagonals reach 0.45 * sqrt(2), about 0.64 of the upright arms' length.
    add_segment(lines, cx - size * 0.45, cy - size * 0.45, cx + size * 0.45, cy + size * 0.45);
    add_segment(lines, cx - size * 0.45, cy + size * 0.45, cx + size * 0.45, cy - size * 0.45);
}
