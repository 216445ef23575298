// The vertex transform over the show's objects as their scenes pose them,
// and the rounding it ends in, over values like the projections it rounds.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "render3d/render3d.h"

namespace {

void transform_object(benchmark::State& state, uint8_t* const* object, float distance)
{
    // Comes before prepare_show_state, so if the set-up is built here it also runs with the chosen
    // paths.
    UseFastPaths use(state);
    prepare_show_state();
    // Read only after the set-up, which is why the caller passes the pointer's address and not its
    // value.
    uint8_t* record = *object;
    set_object_field<int16_t>(record, offsetof(Object3D, first_angle), 530);
    set_object_field<int16_t>(record, offsetof(Object3D, third_angle), 390);
    set_object_field<float>(record, offsetof(Object3D, position_z), distance);
    const int32_t count = object_field<int32_t>(record, offsetof(Object3D, vertex_count));
    Matrix4 matrix;
    // Built once outside the loop, so the timing covers the vertex transform alone.
    build_object_matrix(record, matrix);
    for (auto _ : state) {
        transform_vertices(record, count, matrix);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void transform_cloud_a(benchmark::State& state) { transform_object(state, &cloud_a, 500.0f); }
PLAIN_AND_FAST(transform_cloud_a);
void transform_poly_object(benchmark::State& state) { transform_object(state, &poly_object, 1500.0f); }
PLAIN_AND_FAST(transform_poly_object);

// Screen positions and sizes, a few of them out of range.
void rounding(benchmark::State& state)
{
    UseFastPaths use(state);
    // The fixed seed gives the plain and fast runs the same values in the same order.
    std::mt19937_64 random(3);
    // int16_t ends at 32,767, so about 18 in 100 values, some 740 of the 4,096, fall outside it;
    // all of them fit int32_t.
    std::uniform_real_distribution<double> projected(-40000.0, 40000.0);
    std::vector<double> values(4096);
    for (double& value : values) value = projected(random);
    std::vector<int16_t> narrow(values.size());
    std::vector<int32_t> wide(values.size());
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i) {
            narrow[i] = round_to_int16(values[i]);
            wide[i] = round_to_int32(values[i]);
        }
        // Lets both result arrays escape, so that ClobberMemory counts their contents as read and
        // the rounding cannot be optimised away.
        benchmark::DoNotOptimize(narrow.data());
        benchmark::DoNotOptimize(wide.data());
        benchmark::ClobberMemory();
    }
    // Each value counts once though it is rounded twice, so the rate is in pairs of roundings.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
PLAIN_AND_FAST(rounding);

}  // namespace
