// shape_spare_1: a crescent moon of 43 lines: its outer and inner edges as
// arcs, a five-pointed star in its arms, and two twinkles. Catalogued but
// not drawn by the show.
#include "art/art.h"

Bytes make_shape_spare_1()
{
    std::vector<ArtLine> lines;
    add_arc(lines, 150.0, 100.0, 70.0, 70.0, 60.0, 300.0, 16);
    add_arc(lines, 182.0, 100.0, 56.0, 56.0, 73.0, 287.0, 14);
    // The horns: where the two edges meet.
    add_segment(lines, 185.0, 39.4, 198.4, 46.4);
    add_segment(lines, 185.0, 160.6, 198.4, 153.6);
    // The star as a pentagram: five lines, each joining every second tip.
    for (int k = 0; k < 5; ++k) {
        add_arc(lines, 214.0, 100.0, 22.0, 22.0, -90.0 + 144.0 * k, -90.0 + 144.0 * (k + 1), 1);
    }
    add_sparkle(lines, 250.0, 52.0, 6.0);
    // A faint twinkle further out.
    add_segment(lines, 262.0, 140.0, 270.0, 140.0);
    add_segment(lines, 266.0, 136.0, 266.0, 144.0);
    return write_line_shape(lines);
}
