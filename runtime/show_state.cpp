// The state several layers of the show share, defined beside its
// declarations at the bottom of them, so every layer that reads or writes
// it links the one copy (runtime/show_state.h says who writes each).
#include "runtime/show_state.h"

uint16_t music_pos = 0;
uint32_t tick_count = 0;
uint8_t* frame = nullptr;
uint8_t reduce_flashing = 0;
int32_t view_width = 160;
int32_t view_height = 100;
