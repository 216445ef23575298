// The DAC's 256 entries widened to 8-bit colours and packed as 32-bit
// pixels. Reads a palette of 6-bit levels; writes the caller's table.
#include "platform/dac_colours.h"

void dac_colours(const uint8_t* dac, Colour8* colours)
{
    for (int i = 0; i < 256; ++i)
        colours[i] = Colour8{dac_to_8bit(dac[3 * i]), dac_to_8bit(dac[3 * i + 1]), dac_to_8bit(dac[3 * i + 2])};
}

void dac_pixels(const uint8_t* dac, int red_shift, int green_shift, int blue_shift, uint32_t opaque, uint32_t* pixels)
{
    Colour8 colours[256];
    dac_colours(dac, colours);
    for (int i = 0; i < 256; ++i)
        pixels[i] = opaque | uint32_t(colours[i].red) << red_shift | uint32_t(colours[i].green) << green_shift |
                    uint32_t(colours[i].blue) << blue_shift;
}
