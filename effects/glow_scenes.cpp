// The glow-object scenes: clouds of glow sprites, embossed, over the colour
// backdrop, tripled, and the finale's twin clouds.
#include "effects/effects.h"

uint8_t* emboss_buffer = nullptr;
