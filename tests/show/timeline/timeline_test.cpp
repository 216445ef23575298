// The timeline as one table: the real run_show, one main-loop pass per order
// and row, then the finale, against the routines each pass calls, in order.
// Scenes, presenters, waits and the player's position are recorders spliced
// in at link time; the polygon scene runs for real so that its variant shows
// in `frame`, and the stamp is found in the picture presented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

extern "C" {
void __real__Z15draw_poly_scenev();
void __real__Z14upload_palettePKh(const uint8_t* palette);
void __real__Z10music_stopv();
void __real__Z13display_closev();
void __real__Z17fill_star_texturev();
}

namespace {

// ---- The table ---------------------------------------------------------------

// clang-format off
enum class Rows { every, divisible_by_4, not_divisible_by_4, not_divisible_by_8, below_50, from_50, up_to_10, from_11_to_25 };
// clang-format on

bool row_in(Rows rows, unsigned row)
{
    switch (rows) {
    case Rows::every: return true;
    case Rows::divisible_by_4: return row % 4 == 0;
    case Rows::not_divisible_by_4: return row % 4 != 0;
    case Rows::not_divisible_by_8: return row % 8 != 0;
    case Rows::below_50: return row < 50;
    case Rows::from_50: return row >= 50;
    case Rows::up_to_10: return row <= 10;
    case Rows::from_11_to_25: return row >= 11 && row <= 25;
    }
    return false;
}

using Orders = uint32_t;  // one bit per order

constexpr Orders orders(std::initializer_list<unsigned> list)
{
    Orders bits = 0;
    for (unsigned order : list) bits |= 1u << order;
    return bits;
}

constexpr Orders main_loop_orders = orders({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});

struct Step {
    Orders orders;
    Rows rows;
    const char* call;  // indented: called from inside the polygon scene
};

// One main-loop pass, in the order of its calls, for orders 0 to 10 and the
// pass that finds order 11 and ends the loop.
const Step timeline[] = {
    {orders({0, 9}), Rows::every, "draw_tunnel"},
    {orders({1, 4, 5, 6}), Rows::every, "draw_emboss_cloud_scene"},
    {orders({6}), Rows::every, "draw_static_shape_pair"},
    {main_loop_orders, Rows::every, "draw_shape_b"},
    {orders({1}), Rows::divisible_by_4, "draw_cloud_over_backdrop_a"},
    {orders({5}), Rows::every, "draw_shape_a_pair"},
    {orders({5}), Rows::every, "wobble_sprite_sizes(cloud_b, 128 t, 50, 70, 1)"},
    {orders({5}), Rows::every, "draw_glow_object(cloud_b)"},
    {orders({2, 3}), Rows::not_divisible_by_8, "draw_shape_a_pair"},
    {orders({2, 3}), Rows::not_divisible_by_8, "draw_cloud_over_backdrop_a"},
    {main_loop_orders, Rows::every, "reveal_step"},
    {main_loop_orders, Rows::every, "flash_credits"},
    {main_loop_orders, Rows::every, "draw_triple_cloud_scene"},
    {orders({7}), Rows::not_divisible_by_8, "draw_shape_a_pair"},
    {orders({7}), Rows::not_divisible_by_8, "draw_cloud_over_backdrop_b"},
    {orders({8}), Rows::every, "draw_shape_a_pair"},
    {orders({8}), Rows::every, "draw_cloud_over_backdrop_b"},
    {main_loop_orders, Rows::every, "draw_poly_scene"},
    {orders({4, 6, 7}), Rows::every, "  poly_view_blur4"},
    {orders({8}), Rows::below_50, "  poly_view_blur4"},
    {orders({8}), Rows::from_50, "  poly_view_blur8"},
    {orders({9}), Rows::every, "  wait_retrace"},
    {orders({9}), Rows::every, "  poly_view_full"},
    {orders({10}), Rows::up_to_10, "  poly_view_blur8"},
    {orders({10}), Rows::from_11_to_25, "  poly_view_blur4"},
    // The presentation: in order 5 every fourth row shows the history with
    // the stamp in it instead of the blurred frame.
    {orders({5}), Rows::divisible_by_4, "blend_into_history"},
    {main_loop_orders, Rows::every, "wait_retrace"},
    {orders({5}), Rows::divisible_by_4, "display_show(history_frame, stamp at 112,54)"},
    {orders({5}), Rows::not_divisible_by_4, "present_motion_blur"},
    {main_loop_orders & ~orders({5}), Rows::every, "present_motion_blur"},
};

constexpr size_t hold_passes = 2;  // the hold sees order 12, then order 13

struct Pass {
    std::string label;
    std::vector<std::string> calls;
};

// Everything the run is expected to call, cut at each Esc test.
std::vector<Pass> expected_passes(const std::vector<uint16_t>& positions)
{
    std::vector<Pass> passes;
    for (uint16_t position : positions) {
        const unsigned order = position >> 8, row = position & 0xFF;
        Pass pass{"order " + std::to_string(order) + " row " + std::to_string(row), {}};
        for (const Step& step : timeline)
            if ((step.orders >> order & 1) && row_in(step.rows, row)) pass.calls.push_back(step.call);
        if (order < 11) pass.calls.push_back("esc_pressed");
        passes.push_back(pass);
    }
    // The order-11 pass leaves the loop without an Esc test: the finale
    // follows in the same stretch.
    Pass& last = passes.back();
    last.label += ", the fade-in and the first hold pass";
    last.calls.push_back("upload_palette(work_palette)");
    for (int level = 0; level <= 63; ++level)
        last.calls.insert(last.calls.end(),
                          {"draw_twin_cloud_scene", "fade_palette(" + std::to_string(level) + ")", "present_frame"});
    for (size_t hold = 1; hold <= hold_passes; ++hold) {
        if (hold > 1) passes.push_back({"hold pass " + std::to_string(hold), {}});
        passes.back().calls.insert(passes.back().calls.end(),
                                   {"draw_twin_cloud_scene", "show_pulse_palette", "present_frame", "esc_pressed"});
    }
    passes.push_back({"music stop, fade-out and text mode", {"music_stop"}});
    for (int level = 64; level >= 1; --level)
        passes.back().calls.insert(
            passes.back().calls.end(),
            {"draw_twin_cloud_scene", "fade_palette(" + std::to_string(level) + ")", "present_frame"});
    passes.back().calls.push_back("display_close");
    return passes;
}

// ---- The recorders -------------------------------------------------------------

struct Script {
    bool recording = false;
    std::vector<uint16_t> positions;  // one main-loop pass each
    size_t esc_tests = 0;
    bool in_poly_scene = false;
    std::vector<Pass> passes;  // what the run called, cut at each Esc test
};

Script script;

void record(const std::string& call)
{
    if (script.recording) script.passes.back().calls.push_back(call);
}

// A tick count of its own for every pass, so that a phase taken from it shows.
uint32_t tick_of_pass(size_t pass) { return static_cast<uint32_t>(1000 + 37 * pass); }

// Every pass starts with `frame` marked. Before a presenter runs, only the
// recorders (which draw nothing) and the polygon scene (whose own mark is
// read and then the frame marked again) have run, so a presenter that
// finds the mark gone was preceded by a routine the table does not know.
constexpr uint8_t frame_mark = 0x5A;

void mark_frame()
{
    if (frame != nullptr) std::memset(frame, frame_mark, 64000);
}

void check_frame_mark()
{
    if (std::count(frame, frame + 64000, frame_mark) != 64000) {
        record("a routine the table does not know drew into frame");
    }
    mark_frame();
}

void begin_pass(size_t pass, uint16_t position)
{
    mark_frame();
    music_pos = position;
    tick_count = tick_of_pass(pass);
    // The pass itself must choose the blurring presenter.
    motion_blur_on = 0;
    script.passes.push_back({});
}

const char* object_name(const uint8_t* object)
{
    if (object == cloud_a) return "cloud_a";
    if (object == cloud_b) return "cloud_b";
    if (object == cloud_c) return "cloud_c";
    if (object == cloud_d) return "cloud_d";
    if (object == poly_object) return "poly_object";
    return "another object";
}

// Where the overlay's drawing sits in `picture` (all 0 but for the stamp),
// as the screen position of the overlay's texel (0, 0).
std::string stamp_in(const uint8_t* picture)
{
    int top = -1, left = screen_width;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (picture[y * screen_width + x] != 0) {
                if (top < 0) top = y;
                left = std::min(left, x);
            }
    if (top < 0) return "no stamp";
    int texel_top = -1, texel_left = 256;
    for (int v = 0; v < 92; ++v)
        for (int u = 0; u < 92; ++u)
            if (overlay_texture[v * 256 + u] != 0) {
                if (texel_top < 0) texel_top = v;
                texel_left = std::min(texel_left, u);
            }
    const int x0 = left - texel_left, y0 = top - texel_top;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int u = x - x0, v = y - y0;
            const uint8_t texel = (u >= 0 && u < 92 && v >= 0 && v < 92) ? overlay_texture[v * 256 + u] : 0;
            if (picture[y * screen_width + x] != texel) return "a stamp unlike the overlay's 92 x 92 drawing";
        }
    return "stamp at " + std::to_string(x0) + "," + std::to_string(y0);
}

}  // namespace

extern "C" {

void __wrap__Z11draw_tunnelv() { record("draw_tunnel"); }
void __wrap__Z23draw_emboss_cloud_scenev() { record("draw_emboss_cloud_scene"); }
void __wrap__Z22draw_static_shape_pairv() { record("draw_static_shape_pair"); }
void __wrap__Z12draw_shape_bv() { record("draw_shape_b"); }
void __wrap__Z17draw_shape_a_pairv() { record("draw_shape_a_pair"); }
void __wrap__Z26draw_cloud_over_backdrop_av() { record("draw_cloud_over_backdrop_a"); }
void __wrap__Z26draw_cloud_over_backdrop_bv() { record("draw_cloud_over_backdrop_b"); }
void __wrap__Z11reveal_stepv() { record("reveal_step"); }
void __wrap__Z13flash_creditsv() { record("flash_credits"); }
void __wrap__Z23draw_triple_cloud_scenev() { record("draw_triple_cloud_scene"); }
void __wrap__Z21draw_twin_cloud_scenev() { record("draw_twin_cloud_scene"); }
void __wrap__Z18show_pulse_palettev() { record("show_pulse_palette"); }
void __wrap__Z13present_framev()
{
    check_frame_mark();
    record("present_frame");
}
void __wrap__Z19present_motion_blurv()
{
    check_frame_mark();
    record(motion_blur_on == 1 ? "present_motion_blur" : "present_motion_blur, flag off");
}
void __wrap__Z12fade_palettej(uint32_t level) { record("fade_palette(" + std::to_string(level) + ")"); }
void __wrap__Z16draw_glow_objectPh(uint8_t* object)
{
    record(std::string("draw_glow_object(") + object_name(object) + ")");
}

void __wrap__Z19wobble_sprite_sizesPhRjffi(uint8_t* object, uint32_t& phase, float amplitude, float offset,
                                           int32_t stride)
{
    char text[160];
    const std::string phase_text = phase == tick_count * 128u ? "128 t" : std::to_string(phase);
    std::snprintf(text, sizeof text, "wobble_sprite_sizes(%s, %s, %g, %g, %d)", object_name(object), phase_text.c_str(),
                  amplitude, offset, stride);
    record(text);
}

void __wrap__Z12wait_retracev() { record(script.in_poly_scene ? "  wait_retrace" : "wait_retrace"); }

// The blend leaves a black history for the stamp to land on.
void __wrap__Z18blend_into_historyv()
{
    check_frame_mark();
    record("blend_into_history");
    std::memset(history_frame, 0, 64000);
}

void __wrap__Z12display_showPKh(const uint8_t* pixels)
{
    if (pixels == history_frame) record("display_show(history_frame, " + stamp_in(pixels) + ")");
    else record("display_show");
}

// The object is drawn as a flat 8 over the whole viewport, so each variant
// leaves its own mark in `frame`: 8 in the inset, 8 + 192 in the window,
// 8 + 32 over the whole screen.
void __wrap__Z16draw_poly_objectPh(uint8_t*)
{
    std::memset(small_frame, 8, static_cast<size_t>(view_width) * static_cast<size_t>(view_height));
}

void __wrap__Z15draw_poly_scenev()
{
    record("draw_poly_scene");
    script.in_poly_scene = true;
    __real__Z15draw_poly_scenev();
    script.in_poly_scene = false;
    if (frame[1 * screen_width + 1] == 40) record("  poly_view_full");
    else if (frame[149 * screen_width + 237] == 8) record("  poly_view_blur4");
    else if (frame[99 * screen_width + 157] == 200) record("  poly_view_blur8");
    mark_frame();
}

void __wrap__Z14upload_palettePKh(const uint8_t* palette)
{
    record(palette == work_palette   ? "upload_palette(work_palette)"
           : palette == show_palette ? "upload_palette(show_palette)"
                                     : "upload_palette");
    __real__Z14upload_palettePKh(palette);
}

void __wrap__Z10music_stopv()
{
    record("music_stop");
    __real__Z10music_stopv();
}

void __wrap__Z13display_closev()
{
    record("display_close");
    __real__Z13display_closev();
}

// The last step of the set-up: from here on every call is recorded.
void __wrap__Z17fill_star_texturev()
{
    __real__Z17fill_star_texturev();
    script.recording = true;
    begin_pass(0, script.positions[0]);
}

// The player is where the script says, whenever a tick asks.
uint16_t __wrap__Z13music_get_posv() { return music_pos; }

// Every Esc test ends a pass; the next one starts at the next position. In
// the hold, the first test moves on to order 12, the second to order 13.
uint8_t __wrap__Z18keyboard_read_portv()
{
    record("esc_pressed");
    const size_t test = script.esc_tests++;
    const size_t next = test + 1;
    if (next < script.positions.size()) {
        begin_pass(next, script.positions[next]);
    } else {
        script.passes.push_back({});
        mark_frame();
        const size_t hold_pass = next - script.positions.size() + 1;
        music_pos = hold_pass < hold_passes ? show_facts.end_position - 0x100 : show_facts.end_position;
    }
    return 0x81;
}

}  // extern "C"

TEST(Timeline, EveryOrderAndRowCallsTheScenesOfTheTableInItsOrderThenTheFinale)
{
    for (unsigned order = 0; order <= 10; ++order)
        for (unsigned row = 0; row < 64; ++row) script.positions.push_back(static_cast<uint16_t>(order << 8 | row));
    script.positions.push_back(11u << 8);

    start_test_host();
    pre_init();
    fresh_heap(mem_requested_size);
    run_show();
    show_cleanup();

    const std::vector<Pass> expected = expected_passes(script.positions);
    ASSERT_EQ(script.passes.size(), expected.size()) << "passes cut at Esc tests";
    int failures = 0;
    for (size_t i = 0; i < expected.size() && failures < 12; ++i) {
        std::string want, got;
        for (const std::string& call : expected[i].calls) want += call + "\n";
        for (const std::string& call : script.passes[i].calls) got += call + "\n";
        if (want == got) continue;
        ++failures;
        ADD_FAILURE() << expected[i].label << " (tick count " << tick_of_pass(i) << ")\nexpected:\n"
                      << want << "called:\n"
                      << got;
    }
}
