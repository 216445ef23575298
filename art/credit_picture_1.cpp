// credit_picture_1: the title, "afterglow", with what the show is beneath
// it, flashed over the opening star tunnel; white ink shading down to a
// softer violet, with a dark halo that parts the stars round the letters.
#include "art/art.h"

Bytes make_credit_picture_1()
{
    return make_text_picture(
        {
            {"afterglow", 160, 104, 24, 0.17},
            {"a show of light and sound", 160, 142, 9, 0.16},
        },
        TextStyle{31, 21, 6, 4.0});
}
