// The finale's palette: entries 1..63 the cool greys of the logo's chrome
// sky, 64..110 the warm ground it reflects (deep red through orange to
// gold) and 111..127 on up to white, 128..159 the band from black through
// embers, orange and yellow to white in which the lifted clouds burn, 160..255 white.
#include "art/art.h"

Bytes make_finale_palette()
{
    Bytes palette(768, 0);
    write_ramp(palette, 1, 63,
               {{0.0, 0.04, 0.04, 0.07}, {0.45, 0.40, 0.42, 0.52}, {0.8, 0.80, 0.82, 0.90}, {1.0, 1.0, 1.0, 1.0}});
    write_ramp(palette, 64, 47,
               {{0.0, 0.10, 0.02, 0.01}, {0.35, 0.46, 0.09, 0.02}, {0.7, 0.92, 0.46, 0.08}, {1.0, 1.0, 0.84, 0.42}});
    write_ramp(palette, 111, 17, {{0.0, 1.0, 0.88, 0.52}, {1.0, 1.0, 1.0, 1.0}});
    write_ramp(palette, 128, 32, fire_ramp_keys());
    write_ramp(palette, 160, 96, {{0.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}});
    return palette;
}
