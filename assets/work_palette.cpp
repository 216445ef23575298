// The finale's working palette: black at load, rewritten by the palette fade.
// Nothing here reads it.
#include "assets/assets.h"

uint8_t work_palette[768] = {};
