// slogan_picture_4: "and now the fire", flashed at the end of the tripled
// grid cloud's order, just before the finale burns; bright ink with a halo.
#include "art/art.h"

Bytes make_slogan_picture_4()
{
    return make_text_picture(
        {
            {"and now", 160, 88, 29, 0.2},
            {"the fire", 160, 150, 29, 0.2},
        },
        TextStyle{31, 22, 6, 4.0});
}
