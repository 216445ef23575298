// credit_picture_1: the title, "AFTERGLOW", and what it is, flashed over the
// opening star tunnel; letters shaded from white down, with a dim rim.
#include "art/art.h"

Bytes make_credit_picture_1()
{
    return make_text_picture(
        {
            {"AFTERGLOW", 160, 70, 5},
            {"A REAL-TIME SHOW", 160, 126, 2},
        },
        TextStyle{31, 18, 6});
}
