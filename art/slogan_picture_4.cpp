// slogan_picture_4: "NEVER FADE OUT", flashed at the end of the tripled
// grid cloud's order; letters shaded from white down, with a dim rim.
#include "art/art.h"

Bytes make_slogan_picture_4()
{
    return make_text_picture(
        {
            {"NEVER", 160, 44, 6},
            {"FADE OUT", 160, 120, 5},
        },
        TextStyle{31, 22, 6});
}
