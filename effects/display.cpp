// The display operations of the show: video mode, palette upload and the
// retrace wait, each one operation of the host's display.
#include "effects/effects.h"
#include "platform/platform.h"

void set_graphics_mode() { display_open(); }

void set_text_mode() { display_close(); }

void upload_palette(const uint8_t* palette) { display_set_palette(palette); }

void wait_retrace() { display_wait_retrace(); }
