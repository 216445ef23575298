// 3D rendering: sine table, object records and transform, glow sprites,
// polygon objects and their rasterizer. Everything other folders may call.
#pragma once

#include <cstddef>
#include <cstring>
#include <cstdint>

// Fills all 65,536 entries of add_table (placed in table_block) with the
// saturating sum min(a + b, 31) of its index bytes a (high) and b (low).
void build_add_table();

// ---- Sine table -------------------------------------------------------------------

// Entry i = sin(2 pi i / 4096) as float32; an angle a (1/4096 turn) selects
// entry a mod 4096, its cosine entry (a + 1024) mod 4096. Filled once by
// build_sine_table at set-up, read by the tick, the objects and the pulses.
extern float sine_table[4096];

void build_sine_table();

inline float sine_of(int32_t angle) { return sine_table[static_cast<uint32_t>(angle) & 4095u]; }
inline float cosine_of(int32_t angle) { return sine_table[(static_cast<uint32_t>(angle) + 1024u) & 4095u]; }

// ---- Object records ----------------------------------------------------------------

// The header of an object in asset_blob, 26 bytes, packed, little-endian.
// Records in the blob are not aligned: fields are read and written through
// object_field / set_object_field, never through a cast pointer.
#pragma pack(push, 1)
struct Object3D {
    float position_x;     // camera-space position of the model origin
    float position_y;
    float position_z;     // distance from the viewer
    int16_t first_angle;  // about x, 1/4096 turn
    int16_t second_angle; // about y
    int16_t third_angle;  // about z
    int32_t vertex_count;
    int32_t face_count;   // Face3D records, or Edge3D records in cloud_b
};
#pragma pack(pop)
static_assert(sizeof(Object3D) == 26);

template <typename T>
T object_field(const uint8_t* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
void set_object_field(uint8_t* record, size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// ---- Rounding -------------------------------------------------------------------------

// Nearest integer, ties to even, as a signed 16-bit value; -32768 for a
// value that does not fit or is not a number.
int16_t round_to_int16(double value);

// ---- Polygon target ---------------------------------------------------------------------

// The polygon renderer's picture (row stride view_width, 64,000 bytes used)
// and its depth buffer (64,000 signed 16.16 depths, smaller is nearer);
// zeroed at set-up.
extern uint8_t* small_frame;
constexpr uint32_t small_frame_block_size = 65536;
extern int32_t* zbuffer;
constexpr uint32_t zbuffer_block_size = 0x40000;
