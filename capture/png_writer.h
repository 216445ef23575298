// Writes pictures as PNG: the 320 x 200 screen as an 8-bit indexed picture,
// or any size of 24-bit pixels.
#pragma once

#include <cstdint>
#include <string>

#include "capture/frame_scaler.h"

// 6-bit DAC levels are widened to 8 bits as the display shows them
// (platform/dac_colours.h).
// False with `error` set (one line, with the reason) when the file cannot be
// written; a partly written regular file is removed.
bool write_indexed_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error);

// `rgb` holds width x height pixels of red, green, blue, top row first.
bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error);

// The screen at `layout`: indexed when it is the screen pixel for pixel,
// 24-bit otherwise.
bool write_screen_png(const std::string& path, const uint8_t* screen, const uint8_t* dac, const FrameLayout& layout,
                      std::string& error);
