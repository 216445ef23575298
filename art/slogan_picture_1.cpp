// slogan_picture_1: "FEEL THE AFTERGLOW" in solid 31 on 0. Laid inverted over
// the backdrop cloud, the letters become windows onto the cloud in a white
// screen.
#include "art/art.h"

Bytes make_slogan_picture_1()
{
    return make_text_picture(
        {
            {"FEEL THE", 160, 52, 5},
            {"AFTERGLOW", 160, 112, 5},
        },
        TextStyle{31, 31, 0});
}
