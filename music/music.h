// The MOD player the show drives: initialise, load the tune, start, report
// the order and row being heard, stop. libxmp plays; the host's audio output
// pulls what it renders.
#pragma once

#include <cstdint>

// The player's output rate: at tempo 133 one player tick (2.5 / 133 s) is
// exactly 900 frames, so rows and orders last exactly their nominal time
// (libxmp rounds a tick down to whole frames and plays at most 48 kHz).
constexpr uint32_t music_rate = 47880;

// The mixer's stereo separation in percent (libxmp's XMP_PLAYER_MIX; 100
// puts each channel in one ear only): enough width to place the channels,
// little enough that headphones hear one picture rather than two. Whatever
// renders the tune uses the same.
constexpr int music_stereo_mix = 60;

// Opens the audio output. The result (1 with a device, 0 without: "no sound
// card") is not needed by the show.
int music_init(uint32_t options);
// Copies `module` into `destination` (at most music_buffer_size bytes) and
// loads it from there; returns the end of what it filled, which equals
// `destination` when there is no device or the module is not accepted.
uint8_t* music_load(const uint8_t* module, uint8_t* destination, int unused);
// Starts playback at order 0, row 0.
void music_start();
// Order index in the high byte, row in the low byte, of what is heard now;
// 0 until playback advances and always 0 without a device. A cheap read,
// made from the tick.
uint16_t music_get_pos();
// Stops the output and releases the player.
void music_stop();

constexpr uint32_t music_buffer_size = 350000;

// The bytes a MOD module occupies: header, the patterns its order table
// uses, and its samples; 0 when `module` is not an 8-channel MOD that fits
// in `limit` bytes.
uint32_t mod_module_size(const uint8_t* module, uint32_t limit);
