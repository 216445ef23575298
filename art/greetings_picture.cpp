// greetings_picture: greetings in words to everyone who still makes and
// watches shows like this one, flashed between the slogans of the tripled
// cloud; bright ink with a dark halo.
#include "art/art.h"

Bytes make_greetings_picture()
{
    return make_text_picture(
        {
            {"greetings", 160, 40, 22, 0.2},
            {"to every maker", 160, 82, 14, 0.18},
            {"and every watcher", 160, 116, 13, 0.18},
            {"who keeps", 160, 152, 14, 0.18},
            {"the glow alive", 160, 186, 14, 0.18},
        },
        TextStyle{31, 20, 5, 3.5});
}
