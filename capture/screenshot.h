// The window's screenshot key: the screen as a 1600 x 1200 PNG in the
// working folder, named after the time it was taken.
#pragma once

#include <cstdint>
#include <string>

// Writes the picture and returns its name, or an empty name with `error`.
std::string save_screenshot(const uint8_t* screen, const uint8_t* dac, std::string& error);
