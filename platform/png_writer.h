// Writes a 320 x 200 paletted picture as an 8-bit indexed PNG.
#pragma once

#include <cstdint>
#include <string>

// 6-bit DAC levels are widened to 8 bits as the display shows them.
// False with `error` set when the file cannot be written.
bool write_indexed_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error);

inline uint8_t dac_to_8bit(uint8_t level) { return static_cast<uint8_t>((level * 255 + 31) / 63); }
