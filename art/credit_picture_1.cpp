// credit_picture_1: the title, "AFTERGLOW", and what it is, flashed over the
// opening star tunnel; letters shaded from white down, with a dim rim.
#include "art/art.h"

Bytes make_credit_picture_1()
{
    Coverage text;
    draw_text(text, "AFTERGLOW", 160, 70, 5);
    draw_text(text, "A REAL-TIME SHOW", 160, 126, 2);
    return shade_text_picture(text, TextStyle{31, 18, 6});
}
