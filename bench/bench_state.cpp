// Set-up for the routine benchmarks: the state run_show's set-up leaves,
// minus the display, the music and the tick.
#include "bench/bench_state.h"

#include <cstring>
#include <random>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

// Makes the set-up run once per process: benchmarks that call prepare_show_state share one set of
// buffers and tables until discard_show_state clears this.
bool state_ready = false;

uint8_t* zeroed_block(uint32_t size)
{
    uint8_t* block = mem_alloc(size);
    std::memset(block, 0, size);
    return block;
}

}  // namespace

void prepare_show_state()
{
    if (state_ready) return;
    set_up_drawing();
    zbuffer = reinterpret_cast<int32_t*>(zeroed_block(zbuffer_block_size));
    small_frame = zeroed_block(small_frame_block_size);
    emboss_buffer = zeroed_block(emboss_buffer_size);
    star_texture = zeroed_block(star_texture_size);
    tunnel_map = reinterpret_cast<uint16_t*>(mem_alloc(tunnel_map_block_size));
    build_tunnel_map();
    fill_star_texture();
    prepare_tunnel_fast();
    reveal_buffer = zeroed_block(reveal_buffer_size);
    alloc_history();
    build_blend_table(show_palette);
    state_ready = true;
}

// Only drops the flag. Nothing is freed here, and the buffer pointers keep their old values until
// the next prepare_show_state assigns new blocks.
void discard_show_state() { state_ready = false; }

void fill_random(uint8_t* bytes, uint32_t count, uint32_t limit, uint32_t seed)
{
    // The same seed gives the same bytes on each run, so timings compare like with like.
    std::mt19937 generator(seed);
    // Both ends are included: limit 32 gives 0 to 31. Limit must be at least 1, as 0 - 1 wraps to
    // the largest uint32_t.
    std::uniform_int_distribution<uint32_t> value(0, limit - 1);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value(generator));
}

namespace {

// What the processor offers, as the runtime found it before any benchmark
// changed it.
uint8_t processor_gathers()
{
    static const uint8_t found = gather_fast_paths_on;
    return found;
}

}  // namespace

UseFastPaths::UseFastPaths(benchmark::State& state)
{
    // Needs a benchmark registered with an argument, as PLAIN_AND_FAST does.
    const int64_t variant = state.range(0);
    fast_paths_on = variant != 0;
    gather_fast_paths_on = variant == 2 ? 0 : processor_gathers();
    state.SetLabel(variant == 0 ? "plain" : variant == 1 ? "fast" : "fast, 16-byte");
}

UseFastPaths::~UseFastPaths()
{
    // Switches the fast paths on whatever their setting was before the constructor.
    fast_paths_on = 1;
    gather_fast_paths_on = processor_gathers();
}
