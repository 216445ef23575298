// The show's animation driver, run on every timer tick: copies the player's
// position, runs the pulse schedules, turns and places the objects, counts
// the tick and scrolls the tunnel.
#include "show/show.h"

uint16_t music_pos = 0;
uint32_t tick_count = 0;
