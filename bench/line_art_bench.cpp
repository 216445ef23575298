// draw_line_shape for each line shape of the show, over the scales its
// pulses give it, onto a cleared frame; and shape B grown for half an hour,
// as it is without a sound card, where the plain walk tests millions of
// off-screen steps a frame.
#include <cstring>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "effects/effects.h"
#include "platform/platform.h"

namespace {

// The scales the pulses give each shape: shape B grows by 40 a tick from a
// point to about three times its size, shape A shrinks by 20 a tick from
// 1.5 times its size, the static drawing follows shape A's scale less 128.
// Each iteration takes the next scale of the range, as successive frames do.
void line_shape(benchmark::State& state, const uint8_t* const* shape, int32_t smallest, int32_t largest)
{
    prepare_show_state();
    UseFastPaths use(state);
    line_colour_base = 16;
    int32_t scale = smallest;
    int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(frame, 0, screen_bytes);
        line_scale = scale;
        scale = scale >= largest ? smallest : scale + 7;
        state.ResumeTiming();
        draw_line_shape(*shape);
        benchmark::ClobberMemory();
        int32_t count;
        std::memcpy(&count, *shape, sizeof count);
        lines += count;
    }
    state.SetItemsProcessed(lines);
}

void line_shape_a(benchmark::State& state) { line_shape(state, &shape_a, 128, 768); }
PLAIN_AND_FAST(line_shape_a);

void line_shape_b(benchmark::State& state) { line_shape(state, &shape_b, 1, 1600); }
PLAIN_AND_FAST(line_shape_b);

// 40 a tick for 30 minutes at 70 ticks a second.
constexpr int32_t half_an_hour_of_growth = 40 * 70 * 1800;

void line_shape_b_half_an_hour(benchmark::State& state)
{
    line_shape(state, &shape_b, half_an_hour_of_growth, half_an_hour_of_growth + 1600);
}
PLAIN_AND_FAST(line_shape_b_half_an_hour);

const uint8_t* static_shape = nullptr;

void line_shape_static(benchmark::State& state)
{
    static_shape = reinterpret_cast<const uint8_t*>(shape_static);
    line_shape(state, &static_shape, 0, 640);
}
PLAIN_AND_FAST(line_shape_static);

}  // namespace
