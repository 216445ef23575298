// draw_glow_object for each cloud at the sprite sizes of each scene that
// draws it. Every iteration is one frame of the scene: the cloud turned and
// its sizes pulsed as the tick and the scene would leave them at the next
// tick, then drawn onto a cleared frame. Also what streaming the pixels of
// the twin clouds' and the knot's frames would take, and the making of the
// glow sprites' kept copies.
#include <cstddef>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "bench/bench_state.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"

namespace {

struct GlowScene {
    uint8_t* const* cloud;
    int16_t turn_first, turn_second, turn_third;  // per tick, as the tick turns the cloud
    float distance;
    float amplitude, offset;  // the scene's sprite-size pulse
    uint32_t phase_per_tick;
    int32_t stride;
};

// The clouds' turning rates and distances are the tick's; the pulses are
// the scenes'. The twin clouds also sit 50 units right of the centre.
const GlowScene twin_c = {&cloud_c, 5, 0, 0, 420.0f, 10.0f, 20.0f, 128, 1};
const GlowScene twin_d = {&cloud_d, 7, 0, 0, 420.0f, 10.0f, 20.0f, 128, 1};
const GlowScene emboss = {&cloud_b, 1, 8, 1, 500.0f, 70.0f, 100.0f, 128, 1};
const GlowScene triple = {&cloud_b, 1, 8, 1, 500.0f, 50.0f, 70.0f, 128, 1};
const GlowScene backdrop_a = {&cloud_a, 1, 5, 2, 500.0f, 25.0f, 34.0f, 64, 1};
const GlowScene backdrop_b = {&cloud_b, 1, 8, 1, 500.0f, 180.0f, 200.0f, 128, 2};

void pose_for_tick(const GlowScene& scene, uint32_t tick)
{
    uint8_t* cloud = *scene.cloud;
    const bool twin = scene.cloud == &cloud_c || scene.cloud == &cloud_d;
    set_object_field<int16_t>(cloud, offsetof(Object3D, first_angle), static_cast<int16_t>(scene.turn_first * tick));
    set_object_field<int16_t>(cloud, offsetof(Object3D, second_angle), static_cast<int16_t>(scene.turn_second * tick));
    set_object_field<int16_t>(cloud, offsetof(Object3D, third_angle),
                              static_cast<int16_t>(twin ? 512 : scene.turn_third * tick));
    set_object_field<float>(cloud, offsetof(Object3D, position_z), scene.distance);
    set_object_field<float>(cloud, offsetof(Object3D, position_x), twin ? 50.0f : 0.0f);
    uint32_t phase = tick * scene.phase_per_tick;
    wobble_sprite_sizes(cloud, phase, scene.amplitude, scene.offset, scene.stride);
}

void glow_cloud(benchmark::State& state, const GlowScene& scene)
{
    UseFastPaths use(state);
    prepare_show_state();
    // As the show has them from its twelfth second on.
    make_kept_glow_sprites(0xFFFFFFFFu);
    // Under stride 2 the odd vertices keep the sizes an earlier scene gave them.
    pose_for_tick(emboss, 0);
    uint32_t tick = 1000;
    int64_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(frame, 0, screen_bytes);
        pose_for_tick(scene, tick++);
        state.ResumeTiming();
        draw_glow_object(*scene.cloud);
        benchmark::ClobberMemory();
        sprites += object_field<int32_t>(*scene.cloud, offsetof(Object3D, vertex_count));
    }
    state.SetItemsProcessed(sprites);
}

void glow_twin_c(benchmark::State& state) { glow_cloud(state, twin_c); }
PLAIN_AND_FAST(glow_twin_c);
void glow_twin_d(benchmark::State& state) { glow_cloud(state, twin_d); }
PLAIN_AND_FAST(glow_twin_d);
void glow_emboss_b(benchmark::State& state) { glow_cloud(state, emboss); }
PLAIN_AND_FAST(glow_emboss_b);
// Also the size pulse of the grid cloud in order 5.
void glow_triple_b(benchmark::State& state) { glow_cloud(state, triple); }
PLAIN_AND_FAST(glow_triple_b);
void glow_backdrop_a(benchmark::State& state) { glow_cloud(state, backdrop_a); }
PLAIN_AND_FAST(glow_backdrop_a);
// Orders 7 and 8.
void glow_backdrop_b(benchmark::State& state) { glow_cloud(state, backdrop_b); }
PLAIN_AND_FAST(glow_backdrop_b);

// What streaming a scene's sprite pixels would take, the bound its glow
// is measured against: the pixels the sprites of each frame cover after
// the clip (the frames the scene's benchmark draws, counted beforehand),
// each read, added to and written back once, sixteen at a time in one
// pass along the frame, with no work per sprite or per row. Argument 1
// streams sixteen bytes for every group of sixteen pixels a sprite row
// starts instead (a row of 14 pixels costs a whole group).
struct FrameCover {
    int64_t sprites, pixels, groups;
};

// The pixels of a sprite that land in the frame: it ends one column and one
// row short of the right and bottom edges.
int64_t columns_in_frame(int32_t start, int32_t size, int32_t edge)
{
    const int64_t first = start < 0 ? 0 : start;
    const int64_t end = int64_t{start} + size < edge ? int64_t{start} + size : edge - 1;
    return end > first ? end - first : 0;
}

FrameCover frame_cover(uint8_t* cloud)
{
    FrameCover cover = {0, 0, 0};
    const int32_t count = object_field<int32_t>(cloud, offsetof(Object3D, vertex_count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* vertex = vertex_record(cloud, i);
        if (round_to_int32(object_field<float>(vertex, offsetof(Vertex3D, camera_z))) < 256) continue;
        const int32_t size = static_cast<uint16_t>(object_field<int16_t>(vertex, offsetof(Vertex3D, screen_size)));
        const int32_t x = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_x)) - size / 2;
        const int32_t y = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_y)) - size / 2;
        const int64_t columns = columns_in_frame(x, size, screen_width);
        const int64_t rows = columns_in_frame(y, size, screen_height);
        if (columns == 0 || rows == 0) continue;
        cover.sprites += 1;
        cover.pixels += columns * rows;
        cover.groups += (columns + 15) / 16 * rows;
    }
    return cover;
}

void glow_bound(benchmark::State& state, const GlowScene& scene)
{
    prepare_show_state();
    pose_for_tick(emboss, 0);
    constexpr uint32_t frames = 64;
    std::vector<FrameCover> covers;
    FrameCover total = {0, 0, 0};
    for (uint32_t tick = 1000; tick < 1000 + frames; ++tick) {
        pose_for_tick(scene, tick);
        draw_glow_object(*scene.cloud);
        covers.push_back(frame_cover(*scene.cloud));
        total.sprites += covers.back().sprites;
        total.pixels += covers.back().pixels;
        total.groups += covers.back().groups;
    }
    const bool whole_groups = state.range(0) != 0;
    const Bytes16 ceiling = splat_bytes16(31);
    const uint8_t* texels = glow_texture;
    uint32_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(frame, 0, screen_bytes);
        const FrameCover& cover = covers[next++ % frames];
        state.ResumeTiming();
        uint8_t* const pixels = frame;
        for (int64_t left = whole_groups ? 16 * cover.groups : cover.pixels; left > 0; left -= screen_bytes) {
            const int64_t pass = left < screen_bytes ? left : screen_bytes;
            for (int64_t at = 0; at < pass; at += 16)
                store_bytes16(
                    pixels + at,
                    min_bytes16(min_bytes16(load_bytes16(pixels + at), ceiling) + load_bytes16(texels + at), ceiling));
        }
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = static_cast<double>(total.sprites) / frames;
    state.counters["pixels"] = static_cast<double>(total.pixels) / frames;
    state.counters["groups"] = static_cast<double>(total.groups) / frames;
    state.SetLabel(whole_groups ? "a group per row's 16 pixels" : "the pixels");
}

void glow_twin_c_bound(benchmark::State& state) { glow_bound(state, twin_c); }
BENCHMARK(glow_twin_c_bound)->ArgName("groups")->Arg(0)->Arg(1);
void glow_twin_d_bound(benchmark::State& state) { glow_bound(state, twin_d); }
BENCHMARK(glow_twin_d_bound)->ArgName("groups")->Arg(0)->Arg(1);
void glow_backdrop_a_bound(benchmark::State& state) { glow_bound(state, backdrop_a); }
BENCHMARK(glow_backdrop_a_bound)->ArgName("groups")->Arg(0)->Arg(1);

}  // namespace

namespace {

// The kept sprites made from the texture: its preparation at set-up, and
// every size at once (which the show spreads over its retrace waits).
void glow_sprites_made(benchmark::State& state, bool every_size)
{
    prepare_show_state();
    for (auto _ : state) {
        state.PauseTiming();
        glow_texture[0] ^= 1;  // a texture other than the one kept
        state.ResumeTiming();
        prepare_glow_sprite_fast();
        if (every_size) make_kept_glow_sprites(0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    glow_texture[0] ^= static_cast<uint8_t>(state.iterations() & 1);
    prepare_glow_sprite_fast();
}

void glow_sprites_prepare(benchmark::State& state) { glow_sprites_made(state, false); }
BENCHMARK(glow_sprites_prepare);
void glow_sprites_every_size(benchmark::State& state) { glow_sprites_made(state, true); }
BENCHMARK(glow_sprites_every_size);

}  // namespace
