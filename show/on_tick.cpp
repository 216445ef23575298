// The show's animation driver, run on every timer tick: copies the player's
// position, runs the pulse schedules, turns and places the objects, counts
// the tick and scrolls the tunnel; the clouds' distances are defined here.
// Reads `sine_table`; writes `music_pos`, `tick_count`, the pulse variables,
// the objects' headers, `tunnel_scroll`.
#include <cstddef>

#include "assets/assets.h"
#include "effects/effects.h"
#include "music/music.h"
#include "render3d/render3d.h"
#include "show/show.h"

const float cloud_distance = 500.0f;
const float twin_cloud_distance = 420.0f;

namespace {

constexpr size_t first_angle = offsetof(Object3D, first_angle);
constexpr size_t second_angle = offsetof(Object3D, second_angle);
constexpr size_t third_angle = offsetof(Object3D, third_angle);
constexpr size_t position_x = offsetof(Object3D, position_x);
constexpr size_t position_z = offsetof(Object3D, position_z);

constexpr float twin_cloud_x = 50.0f;
constexpr double poly_first_swing = 750.0;
constexpr double poly_third_swing = 550.0;
constexpr double poly_mean_distance = 1500.0;
constexpr double poly_distance_swing = 500.0;

void turn(uint8_t* object, size_t angle, int step)
{
    set_object_field<int16_t>(object, angle, static_cast<int16_t>(object_field<int16_t>(object, angle) + step));
}

void spin_cloud(uint8_t* cloud, int second, int third, int first)
{
    turn(cloud, second_angle, second);
    turn(cloud, third_angle, third);
    turn(cloud, first_angle, first);
    set_object_field<float>(cloud, position_z, cloud_distance);
}

// The twin clouds are tilted by a fixed eighth of a turn and set off to the
// right, whatever a scene did to them since the last tick.
void spin_twin_cloud(uint8_t* cloud, int first)
{
    turn(cloud, first_angle, first);
    set_object_field<int16_t>(cloud, third_angle, 512);
    set_object_field<float>(cloud, position_z, twin_cloud_distance);
    set_object_field<float>(cloud, position_x, twin_cloud_x);
}

void rock_poly_object(uint32_t t)
{
    // Only 32 t, 8 t and 19 t modulo 4096 matter; the unsigned products wrap.
    set_object_field<int16_t>(poly_object, first_angle,
                              round_to_int16(poly_first_swing * cosine_of(static_cast<int32_t>((32u * t) & 4095u))));
    set_object_field<int16_t>(poly_object, third_angle,
                              round_to_int16(poly_third_swing * cosine_of(static_cast<int32_t>((8u * t) & 4095u))));
    double distance = poly_mean_distance + poly_distance_swing * cosine_of(static_cast<int32_t>((19u * t) & 4095u));
    set_object_field<float>(poly_object, position_z, static_cast<float>(distance));
}

}  // namespace

void on_tick()
{
    music_pos = music_get_pos();
    update_pulse_a();
    update_pulse_b();
    spin_cloud(cloud_a, 5, 2, 1);
    spin_cloud(cloud_b, 8, 1, 1);
    spin_twin_cloud(cloud_c, 5);
    spin_twin_cloud(cloud_d, 7);
    rock_poly_object(tick_count);
    ++tick_count;
    tunnel_scroll = static_cast<uint16_t>(tunnel_scroll + 0x100);
}
