// Show control: the show's hooks for the runtime, the timeline and main loop,
// and the tick handler. The position and tick count the tick writes are
// declared with the other shared state, in runtime/show_state.h.
#pragma once

#include <cstdint>
#include <iterator>

#include "music/music.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "runtime/show_state.h"

// When each of the tune's orders begins, in the player's ticks: 64 rows of
// six ticks each, through order 13, whose start ends the show.
inline constexpr uint32_t show_order_start_ticks[] = {0,    384,  768,  1152, 1536, 1920, 2304,
                                                      2688, 3072, 3456, 3840, 4224, 4608, 4992};

// The show's facts, the one record of them: the start-up hands them to the
// host, the command line checks against them, and the page has them from
// the module (app/show_facts_script.cpp). A run of the whole show pins them
// (tests/show/show_run_test.cpp).
inline constexpr ShowFacts show_facts = {
    .end_position = 0x0D00,
    .finale_order = 11,
    .last_start_order = 12,
    .tune_rate = music_rate,
    .tick_frames = 900,  // 2.5 / 133 s: the tune's tempo of 133
    .order_start_ticks = show_order_start_ticks,
    .last_frame_seconds = 94.768937,
};
static_assert(std::size(show_order_start_ticks) == size_t(show_facts.end_order()) + 1);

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
