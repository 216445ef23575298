// Screen effects: the display operations and presenters every effect ends
// in, and the scenes the timeline calls.
#pragma once

#include <cstdint>

// The back buffer every effect draws into: 320 x 200 palette indices, 1,500
// bytes into its block so writes just outside the picture land in margins
// that are never shown. Set up once by run_show; each presenter leaves it
// all zero.
extern uint8_t* frame;
constexpr uint32_t frame_block_size = 68536;
constexpr uint32_t frame_offset_in_block = 1500;

// Video mode 13h with the screen cleared; text mode.
void set_graphics_mode();
void set_text_mode();
// DAC entries 0..255 from 768 bytes of 6-bit levels.
void upload_palette(const uint8_t* palette);
// Returns at the end of the next vertical retrace (of the current one when
// called inside a retrace).
void wait_retrace();

// Copies `frame` to the screen and clears it; no retrace wait.
void present_frame();
