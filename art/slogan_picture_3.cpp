// slogan_picture_3: "THREE TIMES THE LIGHT", flashed over the tripled grid
// cloud; letters shaded from white down, with a dim rim.
#include "art/art.h"

Bytes make_slogan_picture_3()
{
    return make_text_picture(
        {
            {"THREE TIMES", 160, 58, 4},
            {"THE LIGHT", 160, 112, 4},
        },
        TextStyle{31, 22, 6});
}
