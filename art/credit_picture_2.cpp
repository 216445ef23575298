// credit_picture_2: the credits, flashed over the opening star tunnel in
// the second half of its order; letters shaded from white down, with a rim.
#include "art/art.h"

Bytes make_credit_picture_2()
{
    return make_text_picture(
        {
            {"CODE  MUSIC  ART", 160, 64, 3},
            {"ALL MADE BY CODE", 160, 112, 3},
        },
        TextStyle{31, 18, 6});
}
