// Bringing `frame` to the screen: the plain presenter, and the motion-blur
// presenter that mixes each new frame with the picture shown before it
// through `blend_table`. Every presenter leaves `frame` all zero.
// Reads `frame`, `history_frame`, `blend_table`; writes them and the screen.
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

uint8_t* frame = nullptr;
uint8_t* history_frame = nullptr;
uint8_t motion_blur_on = 0;

namespace {

// The plain mix sixteen pixels at a time: most of a frame is black on
// black, and where sixteen history and frame pixels are all 0 each mix is
// the table's first entry, so such a group needs no lookup at all.
void blend_into_history_fast()
{
    const uint8_t* blend = blend_table;
    uint8_t* history = history_frame;
    uint8_t* picture = frame;
    const Bytes16 black_on_black = splat_bytes16(blend[0]);
    for (int k = 0; k < screen_bytes; k += 16) {
        const Bytes16 old = load_bytes16(history + k);
        const Bytes16 drawn = load_bytes16(picture + k);
        if (all_zero_bytes16(old | drawn)) {
            store_bytes16(history + k, black_on_black);
            continue;
        }
        for (int i = k; i < k + 16; ++i) history[i] = blend[history[i] << 8 | picture[i]];
        store_bytes16(picture + k, Bytes16{});
    }
}

}  // namespace

void present_frame()
{
    display_show(frame);
    std::memset(frame, 0, screen_bytes);
}

void alloc_history()
{
    // Not cleared: the first blurred frames mix with what fresh heap holds.
    history_frame = mem_alloc(history_frame_size);
}

void blend_into_history()
{
    if (fast_paths_on) {
        blend_into_history_fast();
        return;
    }
    const uint8_t* blend = blend_table;
    uint8_t* history = history_frame;
    uint8_t* picture = frame;
    for (int k = 0; k < screen_bytes; ++k) {
        history[k] = blend[history[k] << 8 | picture[k]];
        picture[k] = 0;
    }
}

void present_motion_blur()
{
    blend_into_history();
    display_show(history_frame);
}
