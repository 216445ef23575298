// The DAC's colours as a display shows them: each 6-bit level widened to 8
// bits as (level * 255 + 31) / 63. Every picture the host presents or
// writes takes its colours from here.
#pragma once

#include <cstdint>

inline uint8_t dac_to_8bit(uint8_t level) { return static_cast<uint8_t>((level * 255 + 31) / 63); }

struct Colour8 {
    uint8_t red, green, blue;
};

// The 256 entries of `dac` (768 bytes: red, green, blue) widened.
void dac_colours(const uint8_t* dac, Colour8* colours);

// The 256 entries as 32-bit pixels: each 8-bit channel shifted to its place,
// `opaque` (the alpha bits, or 0) added.
void dac_pixels(const uint8_t* dac, int red_shift, int green_shift, int blue_shift, uint32_t opaque, uint32_t* pixels);
