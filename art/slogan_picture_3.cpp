// slogan_picture_3: "three times the light", flashed over the tripled grid
// cloud; bright ink shading down, with a dark halo. It keeps to the top
// of the screen, clear of the polygon window below it.
#include "art/art.h"

Bytes make_slogan_picture_3()
{
    return make_text_picture(
        {
            {"three times", 160, 54, 21, 0.2},
            {"the light", 160, 92, 21, 0.2},
        },
        TextStyle{31, 22, 6, 4.0});
}
