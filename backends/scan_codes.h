// PC keyboard scan codes (set 1) for the host's keys.
#pragma once

#include <SDL2/SDL_scancode.h>
#include <cstdint>

// The make code of a key, with 0xE0 in the high byte for the extended keys;
// 0 for keys the PC keyboard does not have.
uint16_t pc_scan_code(SDL_Scancode key);
