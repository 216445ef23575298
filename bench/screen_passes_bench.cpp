// The whole-screen passes: the tunnel lookup and its preparing, the two blur presenters, the
// three picture overlays and the glow scenes' filters, each over a full
// 320 x 200 frame. Those without a fast path run once, as the show runs them.
#include <cstring>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "effects/effects.h"
#include "runtime/runtime.h"

namespace {

void tunnel(benchmark::State& state)
{
    prepare_show_state();
    const UseFastPaths variant(state);
    for (auto _ : state) {
        draw_tunnel();
        benchmark::ClobberMemory();
        tunnel_scroll = static_cast<uint16_t>(tunnel_scroll + 0x100);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * screen_bytes);
}
PLAIN_AND_FAST(tunnel);

// What the set-up adds for the fast tunnel.
void tunnel_prepare(benchmark::State& state)
{
    prepare_show_state();
    for (auto _ : state) {
        prepare_tunnel_fast();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(tunnel_prepare);

// On random pictures every pixel of the blur needs its lookup; on the star
// tunnel, as in the show, most of the screen is black on black.
// A pass over `frame` that changes it: each iteration first puts `picture`
// back, outside the timing.
void pass_over_picture(benchmark::State& state, const uint8_t* picture, void (*pass)())
{
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(frame, picture, screen_bytes);
        state.ResumeTiming();
        pass();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * screen_bytes);
}

void blur_pass(benchmark::State& state, void (*presenter)(), bool random_picture)
{
    UseFastPaths use(state);
    prepare_show_state();
    static uint8_t picture[screen_bytes];
    if (random_picture) {
        fill_random(picture, screen_bytes, 32, 7);
        fill_random(history_frame, screen_bytes, 256, 8);
    } else {
        draw_tunnel();
        std::memcpy(picture, frame, screen_bytes);
        std::memset(history_frame, 0, screen_bytes);
    }
    pass_over_picture(state, picture, presenter);
}

void motion_blur_random(benchmark::State& state) { blur_pass(state, present_motion_blur, true); }
PLAIN_FAST_AND_16_BYTE(motion_blur_random);

void motion_blur_tunnel(benchmark::State& state) { blur_pass(state, present_motion_blur, false); }
PLAIN_FAST_AND_16_BYTE(motion_blur_tunnel);

void blend_history_random(benchmark::State& state) { blur_pass(state, blend_into_history, true); }
PLAIN_FAST_AND_16_BYTE(blend_history_random);

void blend_history_tunnel(benchmark::State& state) { blur_pass(state, blend_into_history, false); }
PLAIN_FAST_AND_16_BYTE(blend_history_tunnel);

// The overlays over a frame of glow values, with real pictures: their
// transparent areas decide how much is written.
void overlay_pass(benchmark::State& state, void (*overlay)(const uint8_t*))
{
    prepare_show_state();
    fill_random(frame, screen_bytes, 32, 9);
    for (auto _ : state) {
        overlay(slogan_picture_1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * screen_bytes);
}

void overlay(benchmark::State& state)
{
    UseFastPaths use(state);
    overlay_pass(state, overlay_picture);
}
PLAIN_AND_FAST(overlay);

void overlay_lifted(benchmark::State& state) { overlay_pass(state, overlay_picture_lifted); }
BENCHMARK(overlay_lifted);

void overlay_inverted(benchmark::State& state)
{
    UseFastPaths use(state);
    overlay_pass(state, overlay_picture_inverted);
}
PLAIN_AND_FAST(overlay_inverted);

// The glow scenes' passes over a frame of glow values: the emboss filter
// and the backdrop addition.
void glow_filter(benchmark::State& state, void (*filter)())
{
    prepare_show_state();
    static uint8_t picture[screen_bytes];
    fill_random(picture, screen_bytes, 32, 12);
    pass_over_picture(state, picture, filter);
}

void emboss(benchmark::State& state) { glow_filter(state, emboss_frame); }
BENCHMARK(emboss);

void backdrop(benchmark::State& state) { glow_filter(state, add_backdrop); }
BENCHMARK(backdrop);

}  // namespace
