// The two line-art pulse schedules, run on every timer tick: they shrink or
// grow the shapes tick by tick and snap them back on fixed rows, so the
// shapes beat with the tune; the eased show (reduce_flashing) grows them
// back over a row instead. Read `music_pos`, `reduce_flashing`; write the
// pulse variables.
#include "effects/effects.h"
#include "runtime/show_state.h"

int32_t pulse_scale_a = 0;
int32_t pulse_on_a = 0;
int32_t pulse_scale_b = 0;
int32_t pulse_on_b = 0;

void update_pulse_a()
{
    pulse_on_a = 0;
    uint8_t order = static_cast<uint8_t>(music_pos >> 8);
    uint8_t row = static_cast<uint8_t>(music_pos);
    if (order == 0 || order == 1 || order == 4 || order >= 11) return;
    const bool snap = row % 8 == 0 || row % 8 == 4 || row % 8 == 6;
    if (reduce_flashing) {
        // The eased shape shrinks half as fast and grows back over the
        // snap row's ticks, a quarter of the way each tick.
        if (snap) pulse_scale_a += (768 - pulse_scale_a) / 4;
        else pulse_scale_a = static_cast<int32_t>(static_cast<uint32_t>(pulse_scale_a) - 10u);
        pulse_on_a = 1;
        return;
    }
    pulse_scale_a = static_cast<int32_t>(static_cast<uint32_t>(pulse_scale_a) - 20u);  // no lower limit
    if (snap) pulse_scale_a = 768;
    pulse_on_a = 1;
}

void update_pulse_b()
{
    pulse_on_b = 0;
    uint8_t order = static_cast<uint8_t>(music_pos >> 8);
    uint8_t row = static_cast<uint8_t>(music_pos);
    if (order > 9) return;
    const bool restart = row % 16 == 4 || row % 16 == 7 || row % 16 == 12;
    if (reduce_flashing) {
        // The eased burst grows half as fast and falls back over the
        // restart row's ticks instead of vanishing at once.
        if (restart) pulse_scale_b /= 2;
        else pulse_scale_b = static_cast<int32_t>(static_cast<uint32_t>(pulse_scale_b) + 20u);
        pulse_on_b = 1;
        return;
    }
    pulse_scale_b = static_cast<int32_t>(static_cast<uint32_t>(pulse_scale_b) + 40u);
    if (restart) pulse_scale_b = 1;
    pulse_on_b = 1;
}
