// greetings_picture: greetings to everyone still watching, four lines
// flashed between the slogans; letters shaded from white down, with a rim.
#include "art/art.h"

Bytes make_greetings_picture()
{
    return make_text_picture(
        {
            {"GREETINGS TO", 160, 22, 4},
            {"EVERY SCREEN", 160, 64, 4},
            {"THAT STILL", 160, 106, 4},
            {"GLOWS", 160, 148, 4},
        },
        TextStyle{31, 20, 5});
}
