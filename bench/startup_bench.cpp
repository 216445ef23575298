// The start-up work: the heap's memory test, unpacking the embedded
// container, and the tables built before the music starts.
#include <cstring>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

constexpr uint32_t show_heap_size = 0x2BC000;

// mem_init tests every byte of the heap it obtains; the show asks for
// 2,867,200 bytes.
void memory_test(benchmark::State& state)
{
    discard_show_state();
    const UseFastPaths variant(state);
    for (auto _ : state) fresh_heap(show_heap_size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * show_heap_size);
}
PLAIN_AND_FAST(memory_test);

// The real container: copied into a fresh heap as set-up does, unpacked,
// freed.
void unpack_show_container(benchmark::State& state)
{
    discard_show_state();
    fresh_heap(show_heap_size);
    for (auto _ : state) {
        uint8_t* packed = mem_alloc_top(packed_assets_size);
        std::memcpy(packed, packed_assets, packed_assets_size);
        uint8_t* unpacked = unpack_asset(packed);
        benchmark::DoNotOptimize(unpacked);
        mem_free(unpacked);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * asset_blob_size);
}
BENCHMARK(unpack_show_container);

// One start-up table built again and again over the set-up state.
void table_build(benchmark::State& state, void (*build)())
{
    prepare_show_state();
    for (auto _ : state) {
        build();
        benchmark::ClobberMemory();
    }
}

void blend_table_build(benchmark::State& state)
{
    UseFastPaths use(state);
    table_build(state, [] { build_blend_table(show_palette); });
}
PLAIN_AND_FAST(blend_table_build);

void tunnel_map_build(benchmark::State& state) { table_build(state, build_tunnel_map); }
BENCHMARK(tunnel_map_build);

void add_table_build(benchmark::State& state) { table_build(state, build_add_table); }
BENCHMARK(add_table_build);

void sine_table_build(benchmark::State& state) { table_build(state, build_sine_table); }
BENCHMARK(sine_table_build);

}  // namespace
