// The finale's palette: the fire band 128..159 of `finale_palette` breathing
// with a slow cosine of the tick count, and the fades in from and out to
// black. Integer arithmetic on the levels. Reads `finale_palette`,
// `tick_count`, `sine_table`; writes `pulsed_palette`, `work_palette`, the DAC.
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/show_state.h"

uint8_t pulsed_palette[palette_bytes];
uint8_t work_palette[768] = {};

namespace {

constexpr float pulse_amplitude = 10.0f;
constexpr float pulse_centre = 52.0f;
constexpr int band_first_byte = 128 * 3;
constexpr int band_end_byte = 160 * 3;

uint8_t scale_level(uint8_t level, uint32_t factor)
{
    return static_cast<uint8_t>(static_cast<uint16_t>(level * factor) >> 6);
}

}  // namespace

void pulse_palette()
{
    std::memcpy(pulsed_palette, finale_palette, palette_bytes);
    // One period every 128 ticks; only the product modulo 4096 matters.
    uint32_t phase = (tick_count * 32u + 1024u) & 4095u;
    uint32_t s = static_cast<uint32_t>(round_to_int32(double(sine_table[phase]) * pulse_amplitude + pulse_centre));
    for (int n = band_first_byte; n < band_end_byte; ++n) pulsed_palette[n] = scale_level(finale_palette[n], s);
}

void show_pulse_palette()
{
    pulse_palette();
    wait_retrace();
    upload_palette(pulsed_palette);
}

void fade_palette(uint32_t level)
{
    pulse_palette();
    for (int n = 0; n < palette_bytes; ++n) work_palette[n] = scale_level(pulsed_palette[n], level);
    wait_retrace();
    upload_palette(work_palette);
}
