// slogan_picture_1: "feel the glow", laid inverted over the cloud and its
// backdrop on the beats of its orders: light letters shading down to
// violet, with a dark halo that parts them from the cloud, and the scene
// left as it is everywhere else.
#include "art/art.h"

Bytes make_slogan_picture_1()
{
    return for_inverted_overlay(make_text_picture(
        {
            {"feel the", 160, 70, 28, 0.24},
            {"glow", 160, 148, 47, 0.26},
        },
        TextStyle{31, 22, 6, 4.0}));
}
