// The plain presenter: `frame` to the screen, then `frame` cleared so the
// next picture starts black. Reads and clears `frame`; writes the screen.
#include <cstring>

#include "effects/effects.h"
#include "platform/platform.h"

uint8_t* frame = nullptr;

void present_frame()
{
    display_show(frame);
    std::memset(frame, 0, screen_bytes);
}
