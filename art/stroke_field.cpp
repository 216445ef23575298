// Measures strokes over a 320 x 200 picture: for every pixel, how far it
// lies from the ink's edge and from which side the nearest stroke's centre
// line is. Reads the strokes; writes the field it returns.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"

namespace {

// Both nearest routines return this, so lines and arcs can be compared on equal terms. The offset
// points from the centre line towards the pixel, and its length equals the distance except at the
// exact centre of an arc's circle.
struct Nearest {
    double distance;  // from the centre line
    double dx, dy;    // pixel minus the nearest centre-line point
};

Nearest nearest_on_line(const Stroke& s, double px, double py)
{
    double ux = s.x2 - s.x1, uy = s.y2 - s.y1;
    double length2 = ux * ux + uy * uy;
    // Clamping t to the stroke's ends gives round caps. A dot has both ends at one point, so its
    // zero length takes t = 0 instead of a division by zero.
    double t = length2 == 0.0 ? 0.0 : std::clamp(((px - s.x1) * ux + (py - s.y1) * uy) / length2, 0.0, 1.0);
    double dx = px - (s.x1 + t * ux), dy = py - (s.y1 + t * uy);
    return {std::hypot(dx, dy), dx, dy};
}

Nearest nearest_on_arc(const Stroke& s, double px, double py)
{
    double cx = s.x1, cy = s.y1;
    double angle = std::atan2(py - cy, px - cx) * 180.0 / std::numbers::pi;
    // How far round from the start the pixel's angle lies, in the sweep's
    // own direction.
    double along = s.sweep >= 0.0 ? angle - s.start : s.start - angle;
    // The inner fmod may leave a negative angle; adding 360 and folding again brings it into 0 to
    // 360. With start 180, sweep 90 and a pixel at -135 degrees, along goes from -315 to 45,
    // inside the sweep.
    along = std::fmod(std::fmod(along, 360.0) + 360.0, 360.0);
    if (along <= std::fabs(s.sweep)) {
        double r = std::hypot(px - cx, py - cy);
        // At the circle's centre every direction is equally near, so the offset stays zero while
        // the distance is still the radius.
        double scale = r == 0.0 ? 0.0 : s.radius / r;
        double dx = px - (cx + (px - cx) * scale), dy = py - (cy + (py - cy) * scale);
        return {std::fabs(r - s.radius), dx, dy};
    }
    // Beyond the sweep the nearest point is one of the arc's two ends, which again gives round
    // caps.
    Nearest best{1e9, 0.0, 0.0};
    for (double a : {s.start, s.start + s.sweep}) {
        double rad = a * std::numbers::pi / 180.0;
        double dx = px - (cx + s.radius * std::cos(rad)), dy = py - (cy + s.radius * std::sin(rad));
        double d = std::hypot(dx, dy);
        if (d < best.distance) best = {d, dx, dy};
    }
    return best;
}

void stroke_bounds(const Stroke& s, double& left, double& top, double& right, double& bottom)
{
    // An arc gets the box of its full circle whatever its sweep: larger than needed, but it cannot
    // cut ink off.
    if (s.arc) {
        left = s.x1 - s.radius;
        right = s.x1 + s.radius;
        top = s.y1 - s.radius;
        bottom = s.y1 + s.radius;
    } else {
        left = std::min(s.x1, s.x2);
        right = std::max(s.x1, s.x2);
        top = std::min(s.y1, s.y2);
        bottom = std::max(s.y1, s.y2);
    }
    left -= s.half_width;
    right += s.half_width;
    top -= s.half_width;
    bottom += s.half_width;
}

}  // namespace

// Visits each stroke's box widened by reach, clipped to the picture. Pixels outside all boxes keep
// the field's initial sample, so reach must cover the furthest distance the caller looks at.
StrokeField measure_strokes(const std::vector<Stroke>& strokes, double reach)
{
    StrokeField field;
    for (const Stroke& s : strokes) {
        double left, top, right, bottom;
        stroke_bounds(s, left, top, right, bottom);
        int x0 = std::max(0, static_cast<int>(std::floor(left - reach)));
        int x1 = std::min(picture_width - 1, static_cast<int>(std::ceil(right + reach)));
        int y0 = std::max(0, static_cast<int>(std::floor(top - reach)));
        int y1 = std::min(picture_height - 1, static_cast<int>(std::ceil(bottom + reach)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Pixel centres sit at half coordinates.
                double px = x + 0.5, py = y + 0.5;
                Nearest n = s.arc ? nearest_on_arc(s, px, py) : nearest_on_line(s, px, py);
                StrokeSample& sample = field.at(x, y);
                double edge = n.distance - s.half_width;
                // The stroke whose edge is nearest, or whose ink lies deepest, wins, and a tie
                // keeps the earlier one. The edge is negative inside ink: distance 3 with half
                // width 5 gives -2.
                if (edge < sample.edge) {
                    sample.edge = edge;
                    sample.depth = std::clamp(n.distance / s.half_width, 0.0, 1.0);
                    // The floor avoids dividing by zero on the centre line, where the direction
                    // comes out as (0, 0).
                    double length = std::max(n.distance, 1e-9);
                    sample.nx = n.dx / length;
                    sample.ny = n.dy / length;
                }
            }
        }
    }
    return field;
}

// Coverage ramps over one pixel across the edge: -0.5 gives full ink, 0 gives half and 0.5 gives
// none.
double StrokeSample::coverage() const { return std::clamp(0.5 - edge, 0.0, 1.0); }
