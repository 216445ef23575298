// Show control: the show's hooks for the runtime, the timeline and main loop,
// and the tick handler. The position and tick count the tick writes are
// declared with the other shared state, in runtime/show_state.h.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"
#include "runtime/show_state.h"

// The tune as the player plays it: music_buffer_size bytes allocated by
// run_show at set-up, the module copied in by music_load, shrunk to what it
// used, and freed when the show ends. Read by the player from there.
extern uint8_t* music_buffer;

// pre_init, run_show and show_cleanup, for runtime_start.
extern const ShowHooks show_hooks;

// Sets the heap size the show needs before the memory manager starts.
void pre_init();
// Keyboard interrupt unmasked, timer restored; runs on every way out.
void show_cleanup();
// The whole show: set-up, main loop, finale; returns in text mode.
void run_show();

// The tick callback, installed in the first tick slot at the end of set-up.
void on_tick();

// True when the latest key byte taken from the keyboard port is the press
// of Esc; takes at most one byte per test.
bool esc_pressed();
