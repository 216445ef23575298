// credit_picture_2: the credits by role, flashed over the star tunnel in
// the second half of its order: code, music and graphics, each with what
// it was made of, shaded like the title.
#include "art/art.h"

Bytes make_credit_picture_2()
{
    return make_text_picture(
        {
            {"code", 160, 44, 17, 0.17},
            {"every pixel computed", 160, 63, 8, 0.17},
            {"music", 160, 104, 17, 0.17},
            {"eight channels, one tracker", 160, 123, 8, 0.17},
            {"graphics", 160, 164, 17, 0.17},
            {"light, line and shade", 160, 183, 8, 0.17},
        },
        TextStyle{31, 22, 6, 4.0});
}
