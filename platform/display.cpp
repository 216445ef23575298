// The VGA of the host: mode 13h opened and closed, the DAC, the retrace
// timing at 70.086 Hz, and the screen memory. Every change is shown by the
// back end and every presented picture is announced to the observers. A palette
// change is shown with the next picture, or before the next wait if none
// comes first, so a palette upload followed by a picture costs one redraw.
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

struct Vga {
    bool open = false;
    bool palette_unshown = false;
    uint8_t screen[screen_bytes] = {};
    uint8_t dac[palette_bytes] = {};
    uint64_t frames = 0;  // presented, and passed on the way to the start
};

Vga vga;

}  // namespace

void display_open()
{
    interrupt_window();
    if (!vga.open) {
        std::string reason;
        if (!host_backend().open_display(reason)) {
            host_fail(exit_no_device, "cannot open the display: " + reason);
        }
        vga.open = true;
    }
    std::memset(vga.screen, 0, sizeof vga.screen);
    host_backend().refresh(vga.screen, vga.dac);
}

void display_close()
{
    interrupt_window();
    if (!vga.open) return;
    if (host_on_main_thread() && !host_in_fault_signal()) host_backend().close_display();
    vga.open = false;
    vga.palette_unshown = false;
}

void display_set_palette(const uint8_t* palette)
{
    interrupt_window();
    for (int i = 0; i < palette_bytes; ++i) vga.dac[i] = palette[i] & 63;
    vga.palette_unshown = vga.open;
}

void display_wait_retrace()
{
    if (vga.palette_unshown && !host_seeking()) {
        host_backend().refresh(vga.screen, vga.dac);
        vga.palette_unshown = false;
    }
    ClockTime now = host_now();
    ClockTime start = now / retrace_period * retrace_period;
    ClockTime end = now - start < retrace_length ? start + retrace_length : start + retrace_period + retrace_length;
    host_wait_until(end);
}

void display_show(const uint8_t* pixels)
{
    interrupt_window();
    std::memcpy(vga.screen, pixels, sizeof vga.screen);
    if (!host_presents_frame(vga.frames)) {
        ++vga.frames;
        return;
    }
    announce_frame(vga.frames++, vga.screen, vga.dac, host_now());
    announce_player_state();
    if (vga.open) host_backend().refresh(vga.screen, vga.dac);
    vga.palette_unshown = false;
}

bool host_display_is_open() { return vga.open; }
const uint8_t* host_screen() { return vga.screen; }
const uint8_t* host_dac() { return vga.dac; }
uint64_t host_frames_shown() { return vga.frames; }
