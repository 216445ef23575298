// The three polygon scenes, each a whole pass: depth-buffer reset, the
// object rendered at its resolution, the filter into `frame`, the clear;
// and draw_poly_object alone at both resolutions.
#include <cstddef>
#include <cstring>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "effects/effects.h"
#include "render3d/render3d.h"

namespace {

// A pose from the middle of the object's rocking: turned a little about x
// and z, halfway between its nearest and farthest distance.
void pose_object()
{
    set_object_field<int16_t>(poly_object, offsetof(Object3D, first_angle), 530);
    set_object_field<int16_t>(poly_object, offsetof(Object3D, third_angle), 390);
    set_object_field<float>(poly_object, offsetof(Object3D, position_z), 1500.0f);
}

void poly_scene(benchmark::State& state, void (*variant)())
{
    UseFastPaths use(state);
    prepare_show_state();
    pose_object();
    fill_random(frame, 64000, 32, 11);
    for (auto _ : state) {
        variant();
        benchmark::ClobberMemory();
    }
}

void poly_inset(benchmark::State& state) { poly_scene(state, poly_view_blur4); }
PLAIN_AND_FAST(poly_inset);

void poly_window(benchmark::State& state) { poly_scene(state, poly_view_blur8); }
PLAIN_AND_FAST(poly_window);

// Includes the scene's own retrace wait, which the headless clock passes
// without sleeping.
void poly_full_screen(benchmark::State& state) { poly_scene(state, poly_view_full); }
PLAIN_AND_FAST(poly_full_screen);

// The object alone, at the inset's and the full screen's resolution, into
// a depth buffer reset before each pass (outside the timing).
void poly_object(benchmark::State& state, int32_t width, int32_t height)
{
    UseFastPaths use(state);
    prepare_show_state();
    pose_object();
    view_width = width;
    view_height = height;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 0; i < 64000; ++i) zbuffer[i] = 0x4E200000;
        state.ResumeTiming();
        draw_poly_object(::poly_object);
        benchmark::ClobberMemory();
    }
    std::memset(small_frame, 0, 64000);
    view_width = 320;
    view_height = 200;
}

void poly_object_160x100(benchmark::State& state) { poly_object(state, 160, 100); }
PLAIN_AND_FAST(poly_object_160x100);

void poly_object_320x200(benchmark::State& state) { poly_object(state, 320, 200); }
PLAIN_AND_FAST(poly_object_320x200);

}  // namespace
