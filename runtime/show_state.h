// The state several layers of the show read, declared once here at the
// bottom of them: where the tune is and how many ticks have run (the tick
// writes both), the back buffer every effect draws into, and the viewport of
// the projection. All are defined beside these declarations
// (show_state.cpp), so no layer defines what a layer below it uses.
#pragma once

#include <cstdint>

// Order index in the high byte, row 0..63 in the low byte. Written by the
// tick (on_tick, show/) from the player; read afresh by every timeline
// decision and by the scenes.
extern uint16_t music_pos;
// Timer ticks since the tick callback was installed; written by the tick,
// after it has used the old value. The phase of every rotation and pulse.
extern uint32_t tick_count;

// The back buffer every effect draws into: 320 x 200 palette indices, 1,500
// bytes into its block so writes just outside the picture land in margins
// that are never shown. Set up once by run_show (show/); each presenter
// (effects/presentation.cpp) leaves it all zero.
extern uint8_t* frame;
constexpr uint32_t frame_block_size = 68536;
constexpr uint32_t frame_offset_in_block = 1500;

// 1 when the show eases its flashing (--reduce-flashing), 0 for the show as
// it was made. Eased, the pictures and scenes flashed on the beat stay up
// over their rows, the downbeats' cuts to black are left out, the line
// shapes grow back over a row instead of snapping, and the motion blur
// moves a quarter of the way to each new frame instead of half. Set by the
// host before the show starts (run_afterglow, app/) and never changed; read
// by the timeline, the pulse schedules, the picture effects, the glow
// scenes, the blend table and the presenters.
extern uint8_t reduce_flashing;

// The projection viewport in pixels, read by the transform and the
// rasterizer (render3d/): 160 x 100 at load, 320 x 200 after the first
// presentation (run_show); the polygon scenes (effects/) switch it while
// they render.
extern int32_t view_width;
extern int32_t view_height;
