// greetings_picture: greetings to the people who make and watch shows like
// this one, flashed between the slogans of the tripled cloud; bright ink
// with a dark halo. The lower lines lean left, clear of the polygon inset
// in the bottom right corner.
#include "art/art.h"

Bytes make_greetings_picture()
{
    return make_text_picture(
        {
            {"greetings", 160, 38, 22, 0.2},
            {"to the trackers", 160, 78, 14, 0.18},
            {"the pixel artists", 160, 112, 14, 0.18},
            {"the coders", 120, 145, 14, 0.18},
            {"and you", 120, 178, 14, 0.18},
        },
        TextStyle{31, 20, 5, 3.5});
}
