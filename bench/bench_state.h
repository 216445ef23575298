// The show's state as its set-up leaves it, for the routine benchmarks: the
// heap, the unpacked assets, the tables and every buffer the drawing
// routines use, built without a display or music.
#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

// Builds the state once; later calls do nothing until discard_show_state.
void prepare_show_state();
// For benchmarks that replace the heap: the next prepare builds afresh.
void discard_show_state();

// Fills `count` bytes with values below `limit` from a fixed seed.
void fill_random(uint8_t* bytes, uint32_t count, uint32_t limit, uint32_t seed);

// For the lifetime of the object, the show runs its plain routines
// (argument 0 of the benchmark), its fast ones (argument 1), or its fast
// ones without the AVX2 gathers (argument 2); the label says which.
class UseFastPaths {
public:
    explicit UseFastPaths(benchmark::State& state);
    ~UseFastPaths();
    UseFastPaths(const UseFastPaths&) = delete;
    UseFastPaths& operator=(const UseFastPaths&) = delete;
};

// The two variants of a benchmark, measured side by side in one run:
// NAME/fast:0 (plain) and NAME/fast:1.
#define PLAIN_AND_FAST(function) BENCHMARK(function)->ArgName("fast")->Arg(0)->Arg(1)

// Routines whose fast path gathers where the processor can: also
// NAME/fast:2, the fast path of every other processor.
#define PLAIN_FAST_AND_16_BYTE(function) PLAIN_AND_FAST(function)->Arg(2)
