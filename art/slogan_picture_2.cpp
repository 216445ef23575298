// slogan_picture_2: "WE ARE MADE OF LIGHT AND SOUND!!" in solid 31 on 0, laid
// out so that each piece of the order-4 reveal uncovers one part of it: the
// big "WE" top left, "ARE" top right, "AND SOUND" on the right, "MADE OF"
// and "LIGHT" below, and the "!!" in the last small piece.
#include "art/art.h"

Bytes make_slogan_picture_2()
{
    Coverage text;
    draw_text(text, "WE", 84, 14, 8);
    draw_text(text, "ARE", 233, 22, 3);
    draw_text(text, "AND", 248, 60, 4);
    draw_text(text, "SOUND", 248, 100, 2);
    draw_text(text, "MADE OF", 102, 100, 4);
    draw_text(text, "LIGHT", 102, 158, 5);
    draw_text(text, "!!", 296, 141, 1);
    return shade_text_picture(text, TextStyle{31, 31, 0});
}
