// slogan_picture_2: "stay up late with us." The order-4 reveal uncovers it
// in pieces, so each piece holds whole words: "stay" top left, "up" and
// "late" below it, "with" in the thin strip top right, "us." at the top of
// the right-hand block, and a spark in the last small piece at (290, 140),
// the reveal's last twinkle. Every word keeps clear of the polygon window
// that opens in the bottom right quarter late in order 8 (columns 156 on,
// rows 98 on) and of the inset below it.
// It is laid plainly there and inverted over the grid cloud later, and no
// picture can let the scene through in both: its ground is a dim veil of 14
// that shows as a dark panel under white letters in the reveal and, laid
// inverted, as a dusky violet one (17) whose letters open onto the cloud.
#include <algorithm>

#include "art/art.h"

namespace {

constexpr int veil = 14;

}  // namespace

Bytes make_slogan_picture_2()
{
    Bytes picture = make_text_picture(
        {
            {"stay", 84, 52, 27, 0.28},
            {"up", 100, 119, 30, 0.28},
            {"late", 84, 186, 29, 0.28},
            {"with", 233, 42, 14, 0.22},
            {"us.", 248, 92, 26, 0.27},
            {"*", 296, 147, 6.5, 0.26},
        },
        TextStyle{31, 31, 0, 0.0});
    for (uint8_t& v : picture) v = std::max<uint8_t>(v, veil);
    return picture;
}
