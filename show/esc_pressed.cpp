// The Esc test of the main loop and the finale. The keyboard interrupt is
// masked for the whole show, so each test takes the next key byte if one has
// arrived and otherwise sees the last one again. Reads the keyboard port.
#include "platform/platform.h"
#include "show/show.h"

namespace {

constexpr uint8_t esc_make_code = 0x01;

}  // namespace

bool esc_pressed() { return keyboard_read_port() == esc_make_code; }
