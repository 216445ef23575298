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
