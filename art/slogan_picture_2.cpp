// slogan_picture_2: "stay up late with us." in heavy ink of 31 on 0. The
// order-4 reveal uncovers it in pieces, so each piece holds whole words:
// "stay" top left, "up" and "late" below it, "with" in the thin strip top
// right, "us" in the right-hand block and the full stop in the last small
// piece at (290, 140). Inverted over the grid cloud it is a knock-out.
#include "art/art.h"

Bytes make_slogan_picture_2()
{
    return make_text_picture(
        {
            {"stay", 84, 52, 27, 0.28},
            {"up", 100, 119, 30, 0.28},
            {"late", 100, 186, 30, 0.28},
            {"with", 233, 42, 14, 0.22},
            {"us", 248.5, 144, 31, 0.25},
            {".", 296, 144, 32, 0.25},
        },
        TextStyle{31, 31, 0, 0.0});
}
