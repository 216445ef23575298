// slogan_picture_1: "feel the glow" in heavy ink of 31 on 0. Laid inverted
// over the cloud and its backdrop, the screen turns white and the letters
// become windows onto the cloud, so they are drawn thick.
#include "art/art.h"

Bytes make_slogan_picture_1()
{
    return make_text_picture(
        {
            {"feel the", 160, 70, 28, 0.3},
            {"glow", 160, 148, 47, 0.32},
        },
        TextStyle{31, 31, 0, 0.0});
}
