// Show control: the show's hooks for the runtime, the timeline and main loop,
// and the tick handler, with the variables they share.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

// Order index in the high byte, row 0..63 in the low byte. Written by the
// tick (on_tick) from the player; read afresh by every timeline decision.
extern uint16_t music_pos;
// Timer ticks since the tick callback was installed; written by the tick,
// after it has used the old value. The phase of every rotation and pulse.
extern uint32_t tick_count;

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
