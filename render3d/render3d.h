// 3D rendering: sine table, object records and transform, glow sprites,
// polygon objects and their rasterizer. Everything other folders may call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/rounding.h"
#include "runtime/show_state.h"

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
    float position_x;  // camera-space position of the model origin
    float position_y;
    float position_z;      // distance from the viewer
    int16_t first_angle;   // about x, 1/4096 turn
    int16_t second_angle;  // about y
    int16_t third_angle;   // about z
    int32_t vertex_count;
    int32_t face_count;  // Face3D records, or Edge3D records in cloud_b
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

// ---- Polygon target ---------------------------------------------------------------------

// The polygon renderer's picture (row stride view_width, 64,000 bytes used)
// and its depth buffer (64,000 signed 16.16 depths, smaller is nearer);
// zeroed at set-up.
extern uint8_t* small_frame;
constexpr uint32_t small_frame_block_size = 65536;
extern int32_t* zbuffer;
constexpr uint32_t zbuffer_block_size = 0x40000;

// ---- Vertex, face and edge records; the object matrix ----------------------------

// One vertex of an object, 32 bytes, packed. The model coordinates and the
// sprite size are inputs; transform_vertex writes the rest on every draw.
// screen_x and screen_y sit side by side so both read as one 32-bit value
// (y in the high half).
#pragma pack(push, 1)
struct Vertex3D {
    int16_t screen_x;  // projected column, viewport centre added
    int16_t screen_y;  // projected row, viewport centre added
    float camera_x;
    float camera_y;
    float camera_z;  // depth, growing away from the viewer
    int32_t model_x;
    int32_t model_y;
    int32_t model_z;
    int16_t sprite_size;  // glow sprite diameter in model units
    int16_t screen_size;  // projected sprite diameter in pixels
};

// One triangle of a polygon object, 16 bytes. A vertex reference is the
// vertex index times 8. A, B, C run anticlockwise on screen when the front
// is seen; the normal is the unit normal of (B - A) x (C - A) times 255.
struct Face3D {
    uint16_t reserved_start;
    uint16_t vertex_a;
    uint16_t vertex_b;
    uint16_t vertex_c;
    int16_t normal_x;
    int16_t normal_y;
    int16_t normal_z;
    uint16_t reserved_end;
};

// A pair of plain vertex indices; only cloud_b carries them, nothing draws them.
struct Edge3D {
    uint16_t first_vertex;
    uint16_t second_vertex;
};
#pragma pack(pop)
static_assert(sizeof(Vertex3D) == 32);
static_assert(sizeof(Face3D) == 16);
static_assert(sizeof(Edge3D) == 4);

// Row-vector matrix: element m[4 * row + column]; row 3 is the translation,
// column 3 is 0, 0, 0, 1 and never read.
struct Matrix4 {
    float m[16];
};
static_assert(sizeof(Matrix4) == 64);

// The matrix of the object drawn last; both renderers rebuild it at the
// start of every draw call (main loop only).
extern Matrix4 object_matrix;

// Vertex `index` of an object: the records follow the 26-byte header, so
// their 32-bit fields are not 4-byte aligned.
inline uint8_t* vertex_record(uint8_t* object, int32_t index)
{
    return object + sizeof(Object3D) + sizeof(Vertex3D) * static_cast<size_t>(index);
}

// The rotation X * Y * Z of the object's three angles and its position.
// Reads each angle and position field once (the tick may change them).
void build_object_matrix(const uint8_t* object, Matrix4& matrix);

// Camera coordinates, screen position and screen size of one vertex record
// under `matrix`, projected by 256 / depth around the centre of the
// view_width x view_height viewport.
void transform_vertex(uint8_t* vertex, const Matrix4& matrix);

// The first `count` vertex records of an object through transform_vertex.
void transform_vertices(uint8_t* object, int32_t count, const Matrix4& matrix);

// ---- Glow sprites ---------------------------------------------------------------

// Transforms every vertex of `object` (into object_matrix and the vertex
// records) and adds a glow_texture sprite of the vertex's screen size onto
// `frame` through add_table for every vertex whose depth rounds to 256 or
// more. The records behind the vertex array are not read.
void draw_glow_object(uint8_t* object);

// Adds `texture` scaled to width x height onto the 320 x 200 `destination`
// with its top-left pixel at (x, y), saturating at 31 through add_table.
// The right and bottom clip stop at column 318 and row 198; the left and top
// clip start the texture walk where the unclipped sprite would be.
void draw_glow_sprite(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                      const uint8_t* texture);

// ---- Polygon objects and their rasterizer ------------------------------------------

// One corner of a triangle for fill_polygon: pixel column and row in the
// viewport (y down) and a 16.16 depth, smaller nearer.
struct PolygonVertex {
    int16_t x;
    int16_t y;
    int32_t depth;
};

// Palette index of the face being filled, 0..31 in the show; written by
// draw_poly_object for every face, read by fill_polygon.
extern uint8_t face_colour;

// Fills a triangle given clockwise on screen (anticlockwise draws nothing)
// in face_colour into small_frame, keeping a pixel where its depth is at most
// the zbuffer entry and storing that depth. Clipped to view_width x
// view_height; the bottom vertex's row and each span's right end are not
// drawn.
void fill_polygon(PolygonVertex p0, PolygonVertex p1, PolygonVertex p2);

// Transforms `object` (into object_matrix and its vertex records), shades
// each Face3D from its rotated normal's depth component, drops faces whose
// first vertex is at depth 256 or nearer and faces turned away, and fills
// the rest in record order. The caller sets the viewport and zbuffer.
void draw_poly_object(uint8_t* object);

// ---- Glow sprites, fast path ----------------------------------------------------------

// draw_glow_sprite with the same arguments, byte for byte. Square sprites
// of glow_texture come from scaled copies of it kept per size and are added
// sixteen pixels at a time; other sprites, and sizes not kept yet, are
// walked from their texture. Relies on add_table as build_add_table fills
// it. Call prepare_glow_sprite_fast whenever glow_texture has been written
// (the show's set-up does, once, after copy_table_images): it forgets the
// copies. make_kept_glow_sprites makes about `bytes` more of them, smallest
// size first, and tells whether any size is still not kept; the retrace
// wait calls it with the fast paths on.
void prepare_glow_sprite_fast();
bool make_kept_glow_sprites(uint32_t bytes);
void draw_glow_sprite_fast(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                           const uint8_t* texture);
