// slogan_picture_2: "WE ARE MADE OF LIGHT AND SOUND!!" in solid 31 on 0, laid
// out so that each piece of the order-4 reveal uncovers one part of it: the
// big "WE" top left, "ARE" top right, "AND SOUND" on the right, "MADE OF"
// and "LIGHT" below, and the "!!" in the last small piece.
#include "art/art.h"

Bytes make_slogan_picture_2()
{
    return make_text_picture(
        {
            {"WE", 84, 14, 8},
            {"ARE", 233, 22, 3},
            {"AND", 248, 60, 4},
            {"SOUND", 248, 100, 2},
            {"MADE OF", 102, 100, 4},
            {"LIGHT", 102, 158, 5},
            {"!!", 296, 141, 1},
        },
        TextStyle{31, 31, 0});
}
