// The show's renderers set up outside the show, for the art viewers: the blob
// made from the artwork code (art/), the asset addresses, the tables and buffers
// the glow, emboss and polygon routines draw with.
#pragma once

#include "art/art.h"

// Makes the blob (kept in `blob`, which the asset addresses point into),
// records the addresses, and prepares frame, glow_texture, add_table, the
// sine table, emboss_buffer, small_frame and zbuffer at a 320 x 200 view.
void set_up_show_renderers(Bytes& blob);
