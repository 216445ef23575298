// The show: set-up of every buffer, table and device, the main loop that
// picks each frame's scenes from the music position, and the way back to
// text mode. Reads `music_pos`; writes everything it sets up.
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "show/show.h"

namespace {

constexpr int final_order = 11;  // the main loop ends when this order begins

uint8_t order_of(uint16_t position) { return static_cast<uint8_t>(position >> 8); }

void set_up()
{
    keyboard_irq_off();
    tick_install();

    static const uint8_t black[palette_bytes] = {};
    set_graphics_mode();
    upload_palette(black);

    frame = mem_alloc(frame_block_size) + frame_offset_in_block;
}

void main_loop()
{
    for (;;) {
        wait_retrace();
        present_frame();
        if (order_of(music_pos) >= final_order) return;
        if (esc_pressed()) return;
    }
}

}  // namespace

void run_show()
{
    set_up();
    main_loop();
    set_text_mode();
    keyboard_irq_on();
}
