// The three polygon scenes, each a whole pass: depth-buffer reset, the
// object rendered at its resolution, the filter into `frame`, the clear.
#include <cstddef>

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
    prepare_show_state();
    pose_object();
    fill_random(frame, 64000, 32, 11);
    for (auto _ : state) {
        variant();
        benchmark::ClobberMemory();
    }
}

void poly_inset(benchmark::State& state) { poly_scene(state, poly_view_blur4); }
BENCHMARK(poly_inset);

void poly_window(benchmark::State& state) { poly_scene(state, poly_view_blur8); }
BENCHMARK(poly_window);

// Includes the scene's own retrace wait, which the headless clock passes
// without sleeping.
void poly_full_screen(benchmark::State& state) { poly_scene(state, poly_view_full); }
BENCHMARK(poly_full_screen);

}  // namespace
