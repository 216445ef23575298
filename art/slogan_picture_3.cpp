// slogan_picture_3: "THREE TIMES THE LIGHT", flashed over the tripled grid
// cloud; letters shaded from white down, with a dim rim.
#include "art/art.h"

Bytes make_slogan_picture_3()
{
    Coverage text;
    draw_text(text, "THREE TIMES", 160, 58, 4);
    draw_text(text, "THE LIGHT", 160, 112, 4);
    return shade_text_picture(text, TextStyle{31, 22, 6});
}
