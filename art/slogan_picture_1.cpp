// slogan_picture_1: "FEEL THE AFTERGLOW" in solid 31 on 0. Laid inverted over
// the backdrop cloud, the letters become windows onto the cloud in a white
// screen.
#include "art/art.h"

Bytes make_slogan_picture_1()
{
    Coverage text;
    draw_text(text, "FEEL THE", 160, 52, 5);
    draw_text(text, "AFTERGLOW", 160, 112, 5);
    return shade_text_picture(text, TextStyle{31, 31, 0});
}
