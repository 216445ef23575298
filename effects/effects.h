// Screen effects: the display operations and presenters every effect ends
// in, and the scenes the timeline calls.
#pragma once

#include <cstdint>

#include "runtime/show_state.h"

// The video mode is the host's own operation, display_open (mode 13h, the
// screen cleared) and display_close (text mode), in platform.h.
// DAC entries 0..255 from 768 bytes of 6-bit levels.
void upload_palette(const uint8_t* palette);
// Returns at the end of the next vertical retrace (of the current one when
// called inside a retrace).
void wait_retrace();

// Copies `frame` to the screen and clears it; no retrace wait.
void present_frame();

// The picture the motion-blur path showed last, 64,000 of its 65,536 bytes
// used. Allocated uncleared by alloc_history; written by the blur presenters
// and by the stamp frames of the timeline.
extern uint8_t* history_frame;
constexpr uint32_t history_frame_size = 65536;
void alloc_history();
// Every pixel: history = blend(history, frame), frame = 0; then the screen
// shows history (present_motion_blur) or is left alone (blend_into_history).
// With reduce_flashing, history = ease_table's mix instead.
// With reduce_flashing the frame is first blended with history, so history
// takes a quarter of it.
void present_motion_blur();
void blend_into_history();

// 1 picks the motion-blur presenter; set by every main-loop pass and by
// flash_credits, never cleared.
extern uint8_t motion_blur_on;

// Fills blend_table from a private copy of `palette`: entry a * 256 + b is
// the index nearest to the average of colours a and b. With reduce_flashing
// it fills ease_table too.
void build_blend_table(const uint8_t* palette);
// The eased show's mix: entry h * 256 + f is the index nearest to three
// parts of colour h and one of f. Written by build_blend_table in the eased
// show only; read by the presenters.
extern uint8_t ease_table[65536];
// The lowest index with the least sum of channel distances to the target.
uint8_t nearest_colour(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* palette);

// ---- Line-art pulses ------------------------------------------------------------

// Scales of shape A and shape B (512 is 1:1) and whether each is drawn this
// frame. Written by the tick's schedules (update_pulse_a, update_pulse_b),
// read by the line-art drawers. pulse_scale_a is set to 768 at set-up.
extern int32_t pulse_scale_a;
extern int32_t pulse_on_a;
extern int32_t pulse_scale_b;
extern int32_t pulse_on_b;

// Run by the tick, update_pulse_a first: shrink shape A and snap it back on
// rows 0, 4 and 6 of every eight; grow shape B from a point, restarting on
// rows 4, 7 and 12 of every sixteen.
void update_pulse_a();
void update_pulse_b();

// ---- Star tunnel ------------------------------------------------------------------

// Texture offset of the tunnel: the high byte moves one texel row per tick
// (written by the tick), the low byte is never changed.
extern uint16_t tunnel_scroll;
// Per screen pixel, the star-texture index it shows (v high, u low byte);
// 64,000 entries in a block of 131,072 bytes, built once at set-up.
extern uint16_t* tunnel_map;
constexpr uint32_t tunnel_map_block_size = 0x20000;
// The star dots as a Texture256; zeroed, then filled once at set-up.
extern uint8_t* star_texture;
constexpr uint32_t star_texture_size = 65536;

void build_tunnel_map();
void fill_star_texture();
// Readies the fast tunnel for tunnel_map and star_texture as they are now:
// call it whenever either has been written (the set-up does, after both).
// Until then, and for another map or texture, draw_tunnel takes its plain
// loop.
void prepare_tunnel_fast();
// Overwrites every pixel of `frame` with the scrolled star texture.
void draw_tunnel();

// ---- Pictures ---------------------------------------------------------------------

// The slogan as revealed so far (64,000 bytes used, zeroed at set-up) and
// the count of reveal frames drawn; written by reveal_step.
extern uint8_t* reveal_buffer;
constexpr uint32_t reveal_buffer_size = 65536;
extern int32_t reveal_counter;

// Picture pixels over `frame`, 0 transparent.
void overlay_picture(const uint8_t* picture);
// The same, and every frame pixel under a 0 raised by 128 (modulo 256).
void overlay_picture_lifted(const uint8_t* picture);
// 31 - p over `frame` where that is not 0: the frame shows through the 31s.
void overlay_picture_inverted(const uint8_t* picture);
// Order 0, rows divisible by 4: a credit picture (the second from row 32).
void flash_credits();
// Order 4, rows divisible by 4: the slogan built up rectangle by rectangle.
void reveal_step();

// ---- Glow scenes --------------------------------------------------------------------

// The emboss filter's copy of the frame: 64,000 bytes copied, the byte after
// them read and never written; allocated uncleared at set-up.
extern uint8_t* emboss_buffer;
constexpr uint32_t emboss_buffer_size = 65536;

// Sets the sprite size of every `stride`-th vertex of `object` (from vertex
// 0) to round(amplitude x cos(phase + 1056 k) + offset) for the k-th one
// visited, keeping the low 16 bits, and advances `phase` (an angle, kept
// modulo 4096) by 1056 per visited vertex, so a second object given the
// result continues the sequence.
void wobble_sprite_sizes(uint8_t* object, uint32_t& phase, float amplitude, float offset, int32_t stride);

// The scenes draw over what `frame` holds and read tick_count and music_pos
// once each. The finale's twin clouds, scrolled up 50 rows under the logo:
void draw_twin_cloud_scene();
// The grid cloud in relief: four times each pixel's difference to its right
// neighbour; the two right-hand columns cleared.
void draw_emboss_cloud_scene();
// Order 10 only (otherwise nothing): the grid cloud as it stands and turned
// half about its second and third axes, under the flash of the row.
void draw_triple_cloud_scene();
// A cloud, then the backdrop added in 32-bit words; on rows divisible by 4
// the inverted slogan over it. A: the ring cloud_a; B: cloud_b pulsing on
// its even vertices.
void draw_cloud_over_backdrop_a();
void draw_cloud_over_backdrop_b();

// ---- Palette pulse and fades ------------------------------------------------------

// finale_palette with its fire band scaled by the pulse; rewritten by
// every pulse_palette call.
extern uint8_t pulsed_palette[768];

void pulse_palette();
// pulse_palette, wait_retrace, upload pulsed_palette.
void show_pulse_palette();
// pulse_palette, work_palette = pulsed_palette x level / 64, wait_retrace,
// upload work_palette. Level 64 is full brightness, 0 black.
void fade_palette(uint32_t level);

// ---- Line art -----------------------------------------------------------------------

// Scale of draw_line_shape about the screen centre, 512 is 1:1; and the
// first of the 16 ramp indices a line is shaded from (the last brightest).
// Set by the drawers before each shape; read by the line drawer.
extern int32_t line_scale;
extern uint8_t line_colour_base;

// A soft three-pixel line from the upper end (of two ends on one row, the
// second) toward the other, which is not drawn. Steps whose three pixels
// would leave the picture are skipped; pixels are written, not blended.
void draw_aa_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Every line of a LineShape record (count, then x1, y1, x2, y2 per line,
// 32-bit each, unaligned) scaled by line_scale about (160, 100).
void draw_line_shape(const uint8_t* shape);
// shape_static twice in ramp 75, at pulse_scale_a - 128 and - 118.
void draw_static_shape_pair();
// While pulse_on_a: shape_a in ramp 16 at pulse_scale_a and 10 larger.
void draw_shape_a_pair();
// While pulse_on_b: shape_b in ramp 16 at pulse_scale_b.
void draw_shape_b();

// ---- Polygon scenes ---------------------------------------------------------------

// The solid object at 160 x 100, averaged 2 x 2 into a 78 x 48 inset at
// rows 149..196, columns 237..314.
void poly_view_blur4();
// The same rendering, eight-neighbour averaged 1:1 into the window at rows
// 99..196, columns 157..314, in ramp 192.
void poly_view_blur8();
// At 320 x 200, eight-neighbour averaged over the whole screen but its
// outermost ring, in ramp 32, after a retrace wait of its own.
void poly_view_full();
// Each pass: the variant of the current order and row, or none. All three
// draw only where the average is not 0, leave small_frame all zero and the
// viewport 320 x 200.
void draw_poly_scene();

// ---- Glow scene filters -------------------------------------------------------------

// The two whole-frame passes of the glow scenes, for the benchmarks and
// their tests: the backdrop added as 32-bit words (carries run into the
// next pixel of a group of four), and the emboss filter through
// emboss_buffer.
void add_backdrop();
void emboss_frame();
