// credit_picture_2: the credits, flashed over the opening star tunnel in
// the second half of its order; letters shaded from white down, with a rim.
#include "art/art.h"

Bytes make_credit_picture_2()
{
    Coverage text;
    draw_text(text, "CODE  MUSIC  ART", 160, 64, 3);
    draw_text(text, "ALL MADE BY CODE", 160, 112, 3);
    return shade_text_picture(text, TextStyle{31, 18, 6});
}
