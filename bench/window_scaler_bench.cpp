// The window's own scaling of the screen, used where the display has no
// GPU: one frame of screen pixels into the default 960 x 720 window and
// into a 1920 x 1080 full screen, border included.
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/window_scaler.h"
#include "bench/bench_state.h"

namespace {

void window_scale(benchmark::State& state, int width, int height)
{
    const SharpLayout layout = sharp_layout(width, height);
    std::vector<uint8_t> screen(320 * 200);
    fill_random(screen.data(), static_cast<uint32_t>(screen.size()), 256, 7);
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i * 0x010305u;
    std::vector<uint8_t> window(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (auto _ : state) {
        sharp_scale(layout, screen.data(), colours.data(), 0xFF000000u, true, window.data(), width * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
}

void window_scale_960x720(benchmark::State& state) { window_scale(state, 960, 720); }
BENCHMARK(window_scale_960x720);

void window_scale_1920x1080(benchmark::State& state) { window_scale(state, 1920, 1080); }
BENCHMARK(window_scale_1920x1080);

}  // namespace
