// greetings_picture: greetings to everyone still watching, four lines
// flashed between the slogans; letters shaded from white down, with a rim.
#include "art/art.h"

Bytes make_greetings_picture()
{
    Coverage text;
    draw_text(text, "GREETINGS TO", 160, 22, 4);
    draw_text(text, "EVERY SCREEN", 160, 64, 4);
    draw_text(text, "THAT STILL", 160, 106, 4);
    draw_text(text, "GLOWS", 160, 148, 4);
    return shade_text_picture(text, TextStyle{31, 20, 5});
}
