// The show: set-up of every buffer, table and device, the main loop that
// picks each frame's scenes from the music position, and the finale; the
// Esc test they share; and the hooks the runtime is handed around them (the
// heap size and the clean-up every way out runs). Reads `music_pos`,
// `reduce_flashing` and the keyboard port; writes everything it sets up.
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "music/music.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "show/show.h"

uint8_t* music_buffer = nullptr;

namespace {

constexpr int stamp_size = 92;
constexpr int stamp_left = 112;
constexpr int stamp_top = 54;
constexpr uint8_t esc_make_code = 0x01;
constexpr uint32_t show_heap_size = 0x2BC000;  // 2,867,200 bytes

// Each decision of a pass reads the position afresh: a tick may move it
// between any two of them.
uint8_t current_order() { return static_cast<uint8_t>(music_pos >> 8); }
uint8_t current_row() { return static_cast<uint8_t>(music_pos & 0xFF); }

uint8_t* alloc_zeroed(uint32_t size, uint32_t zeroed)
{
    uint8_t* block = mem_alloc(size);
    std::memset(block, 0, zeroed);
    return block;
}

void set_up()
{
    keyboard_irq_off();
    tick_install();
    display_open();
    upload_palette(work_palette);

    zbuffer = reinterpret_cast<int32_t*>(alloc_zeroed(zbuffer_block_size, screen_bytes * 4));
    small_frame = alloc_zeroed(small_frame_block_size, screen_bytes);
    music_init(0);
    music_buffer = mem_alloc(music_buffer_size);

    unpack_show_assets();
    record_asset_addresses();

    emboss_buffer = mem_alloc(emboss_buffer_size);
    star_texture = alloc_zeroed(star_texture_size, star_texture_size);
    tunnel_map = reinterpret_cast<uint16_t*>(mem_alloc(tunnel_map_block_size));
    build_tunnel_map();
    reveal_buffer = alloc_zeroed(reveal_buffer_size, screen_bytes);
    place_table_block();
    build_add_table();
    copy_table_images();
    prepare_glow_sprite_fast();  // glow_texture is never written again
    reveal_counter = 0;

    uint8_t* music_end = music_load(tune, music_buffer, 50);
    mem_resize(music_buffer, static_cast<uint32_t>(music_end - music_buffer));

    display_open();
    upload_palette(show_palette);
    frame = mem_alloc(frame_block_size) + frame_offset_in_block;
    alloc_history();
    build_blend_table(show_palette);
    build_sine_table();
    pulse_scale_a = 768;

    music_start();
    tick_set_rate(tick_divisor);
    tick_set_callback(on_tick);
    fill_star_texture();
    prepare_tunnel_fast();
}

// The overlay's drawing sits in its top-left corner; the stamp puts it in
// the middle of the screen, into the picture later frames blend against.
void stamp_overlay_into_history()
{
    for (int v = 0; v < stamp_size; ++v)
        for (int u = 0; u < stamp_size; ++u) {
            uint8_t texel = overlay_texture[v * 256 + u];
            if (texel != 0) history_frame[(stamp_top + v) * screen_width + stamp_left + u] = texel;
        }
}

void present_stamp_frame()
{
    blend_into_history();
    stamp_overlay_into_history();
    wait_retrace();
    view_width = screen_width;
    view_height = screen_height;
    display_show(history_frame);
}

void present()
{
    // Order 5 stamps the emblem on the beat; the eased show keeps it up.
    if (current_order() == 5 && (current_row() % 4 == 0 || reduce_flashing)) {
        present_stamp_frame();
        return;
    }
    wait_retrace();
    view_width = screen_width;
    view_height = screen_height;
    if (motion_blur_on == 1) present_motion_blur();
    else present_frame();
}

// One pass: the scenes of the current order and row, each drawing over
// what the earlier ones left, then the presentation.
void draw_pass()
{
    if (current_order() == 0 || current_order() == 9) draw_tunnel();
    if (current_order() == 1 || current_order() == 4 || current_order() == 5 || current_order() == 6)
        draw_emboss_cloud_scene();
    if (current_order() == 6) draw_static_shape_pair();
    motion_blur_on = 1;
    draw_shape_b();
    // Order 1's cloud over the backdrop comes on the beat; the eased show
    // keeps it up on every row.
    if (current_order() == 1 && (current_row() % 4 == 0 || reduce_flashing)) draw_cloud_over_backdrop_a();
    if (current_order() == 5) {
        draw_shape_a_pair();
        // The grid cloud pulsing as in the triple scene, over the embossed one.
        uint32_t phase = tick_count * 128u;
        wobble_sprite_sizes(cloud_b, phase, 50.0f, 70.0f, 1);
        draw_glow_object(cloud_b);
    }
    // The downbeats of orders 2, 3 and 7 cut to black; the eased show
    // leaves the cuts out.
    if ((current_order() == 2 || current_order() == 3) && (current_row() % 8 != 0 || reduce_flashing)) {
        draw_shape_a_pair();
        draw_cloud_over_backdrop_a();
    }
    reveal_step();
    flash_credits();
    draw_triple_cloud_scene();
    if ((current_order() == 7 && (current_row() % 8 != 0 || reduce_flashing)) || current_order() == 8) {
        draw_shape_a_pair();
        draw_cloud_over_backdrop_b();
    }
    draw_poly_scene();
}

void main_loop()
{
    for (;;) {
        draw_pass();
        present();
        if (current_order() >= show_facts.finale_order) return;
        if (esc_pressed()) return;
    }
}

void finale()
{
    // Nothing has written work_palette yet: the screen turns black at once.
    upload_palette(work_palette);
    for (uint32_t level = 0; level < 64; ++level) {
        draw_twin_cloud_scene();
        fade_palette(level);
        present_frame();
    }
    for (;;) {
        draw_twin_cloud_scene();
        show_pulse_palette();
        present_frame();
        if (esc_pressed()) break;
        // The music stops as soon as the end position's order begins.
        if (current_order() == show_facts.end_order()) break;
    }
    music_stop();
    for (uint32_t level = 64; level >= 1; --level) {
        draw_twin_cloud_scene();
        fade_palette(level);
        present_frame();
    }
    display_close();
    keyboard_irq_on();
    mem_free(music_buffer);
}

}  // namespace

void run_show()
{
    set_up();
    main_loop();
    finale();
}

bool esc_pressed() { return keyboard_read_port() == esc_make_code; }

const ShowHooks show_hooks = {pre_init, run_show, show_cleanup};

void pre_init() { mem_requested_size = show_heap_size; }

void show_cleanup()
{
    keyboard_irq_on();
    tick_remove();
}
