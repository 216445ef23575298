// Picture overlays, the piecewise reveal of a slogan and the credit flashes.
#include "effects/effects.h"

uint8_t* reveal_buffer = nullptr;
int32_t reveal_counter = 0;
