// Glow clouds: every vertex of an object in front of the viewer becomes a
// square, scaled copy of the glow texture added onto the frame with a
// brightness that saturates at 31, through `add_table` (entry a * 256 + b
// holds min(a + b, 31)); the fast path draws from scaled copies it keeps
// per size, made a little in each retrace wait. Reads the object and
// `glow_texture`; writes `add_table`, the vertex records, `object_matrix`,
// `frame` and its copies.
#include <array>
#include <cstddef>
#include <cstring>

#include "assets/assets.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"
#include "runtime/show_state.h"

namespace {

// Sprites nearer than this are not drawn (this includes everything behind
// the viewer).
constexpr int32_t nearest_sprite_depth = 256;

// 255 x 256: a sprite's walk stops short of texel 255 whatever its size.
constexpr uint32_t texture_span = 65280;

// The part of a sprite that lands in the frame: its first pixel, its size
// there, and how many of its columns and rows the left and top clips cut
// off. False when no pixel lands.
struct SpriteClip {
    int32_t left, top, columns, rows;
    uint32_t skipped_columns, skipped_rows;
};

// Inlined: it is a good part of the cost of the many small sprites.
[[gnu::always_inline]] inline bool clip_sprite(int32_t x, int32_t y, int32_t width, int32_t height, SpriteClip& clip)
{
    if (width <= 0 || height <= 0) return false;
    if (x >= screen_width || y >= screen_height) return false;
    // Sums in 64 bits: the arguments may lie anywhere in 32 bits.
    int64_t left = x, top = y, w = width, h = height;
    if (left + w <= 0) return false;
    // One column and one row short of the edge: a sprite never reaches
    // column 319 or row 199.
    if (left + w >= screen_width) w = screen_width - 1 - left;
    if (top + h <= 0) return false;
    if (top + h >= screen_height) h = screen_height - 1 - top;
    clip.skipped_columns = 0;
    clip.skipped_rows = 0;
    if (left < 0) {
        w += left;
        clip.skipped_columns = static_cast<uint32_t>(-left);
        left = 0;
    }
    if (top < 0) {
        h += top;
        clip.skipped_rows = static_cast<uint32_t>(-top);
        top = 0;
    }
    if (w <= 0 || h <= 0) return false;
    clip.left = static_cast<int32_t>(left);
    clip.top = static_cast<int32_t>(top);
    clip.columns = static_cast<int32_t>(w);
    clip.rows = static_cast<int32_t>(h);
    return true;
}

// The fast path keeps, for every sprite size up to this one, the texels of
// the whole unclipped sprite. The show's sprites are at most 381 pixels
// (sizes up to 380 at depths of 255.5 or more), so with 383 every size it
// draws is kept.
constexpr int32_t largest_kept_size = 383;

// Sizes up to 64 (one to four groups of sixteen pixels a row), nearly all
// of the small clouds' sprites, keep every row in whole groups one after
// the other, the lanes past the sprite's last column 0: a sprite wholly
// inside the image then needs no clip, no mask and no table of rows
// (add_whole_rows). 103,680 bytes for sizes 1..64, and 16 after them let a
// clipped sprite's last row be read sixteen bytes at a time.
constexpr int32_t largest_grouped_size = 64;

constexpr int32_t groups_of(int32_t columns) { return (columns + 15) / 16; }

// Where each grouped size's rows start: after every smaller size's.
constexpr uint32_t grouped_start(int32_t size)
{
    uint32_t start = 0;
    for (int32_t s = 1; s < size; ++s) start += static_cast<uint32_t>(s * 16 * groups_of(s));
    return start;
}
constexpr uint32_t grouped_sprites_bytes = grouped_start(largest_grouped_size + 1);
constexpr auto grouped_start_of = [] {
    std::array<uint32_t, largest_grouped_size + 1> starts{};
    for (int32_t size = 1; size <= largest_grouped_size; ++size) starts[size] = grouped_start(size);
    return starts;
}();

// The larger sizes have room for all their rows, 18,711,264 bytes for sizes
// 65..383, and 16 after them let the last row be read sixteen bytes at a
// time; but a row is kept only once however often it shows: the rows of a
// sprite that walk texture rows of the same texels (the glow blob's dark
// edge rows are alike) share one copy, so fewer bytes have to be made and
// read.
constexpr uint32_t squares_up_to(uint32_t s) { return s * (s + 1) * (2 * s + 1) / 6; }
constexpr uint32_t triangle_up_to(uint32_t s) { return s * (s + 1) / 2; }
constexpr uint32_t kept_sprites_bytes = squares_up_to(largest_kept_size) - squares_up_to(largest_grouped_size);
constexpr uint32_t kept_rows = triangle_up_to(largest_kept_size) - triangle_up_to(largest_grouped_size);

uint8_t kept_texture[table_size];    // the glow_texture the kept sprites come from
uint8_t capped_texture[table_size];  // the same, every texel at most 31
uint8_t first_alike_row[256];        // per texture row, the first row of capped_texture equal to it
const uint8_t* kept_from = nullptr;  // where that texture was: the sprites of any other are walked
uint8_t grouped_sprites[grouped_sprites_bytes + 16];
uint8_t kept_sprites[kept_sprites_bytes + 16];
uint32_t kept_row_start[kept_rows];  // per larger size and row, where in kept_sprites the row's texels are

// All the copies take milliseconds to make, too long for the set-up or for
// any one frame. They are made a few kilobytes at a time while the show
// waits for the retrace (make_kept_glow_sprites), size after size from the
// smallest: the show's first cloud comes after about 500 frames, by which
// time every size up to 265 is kept, and its sprites reach 170 pixels; the
// larger sizes are kept long before they are drawn. A size not kept yet is
// drawn from the texture.
int32_t sizes_kept = 0;                     // sizes 1..sizes_kept are kept
uint32_t making_row = 0;                    // the next row of size sizes_kept + 1 to make
uint32_t making_next = 0;                   // where that size's next new row goes
uint32_t making_made[256];                  // per texture row, where that size keeps it
uint8_t making_columns[largest_kept_size];  // that size's texture columns
constexpr uint32_t not_made = 0xFFFFFFFFu;

// A kept sprite's texels are those of the plain walk, and already at most
// 31: add_table's sum saturates at 31, so min(p + t, 31) equals
// min(min(p, 31) + min(t, 31), 31), whose terms never wrap a byte.
constexpr uint8_t brightest = 31;

uint8_t capped(uint8_t texel) { return texel < brightest ? texel : brightest; }

// The larger kept sizes follow each other: size s's rows start after the
// s' x s' bytes of every smaller one s', its row starts after their s'
// entries.
uint32_t* kept_sprite(int32_t size)
{
    const uint32_t s = static_cast<uint32_t>(size);
    return kept_row_start + triangle_up_to(s - 1) - triangle_up_to(largest_grouped_size);
}

// Makes rows of the sizes not yet kept until about `bytes` are copied.
void make_kept_rows(uint32_t bytes)
{
    uint32_t copied = 0;
    while (sizes_kept < largest_kept_size && copied < bytes) {
        const uint32_t s = static_cast<uint32_t>(sizes_kept) + 1;
        const uint32_t step = texture_span / s;
        const bool grouped = s <= largest_grouped_size;
        if (making_row == 0) {
            // Every row of a size walks the same texture columns.
            for (uint32_t column = 0; column < s; ++column)
                making_columns[column] = static_cast<uint8_t>((column * step) >> 8);
            for (uint32_t& start : making_made) start = not_made;
            making_next = grouped ? grouped_start(static_cast<int32_t>(s))
                                  : squares_up_to(s - 1) - squares_up_to(largest_grouped_size);
        }
        const uint32_t texture_row = first_alike_row[((making_row * step) >> 8) & 0xFFu];
        if (grouped) {
            const uint8_t* source = capped_texture + texture_row * 256;
            uint8_t* copy = grouped_sprites + making_next;
            const uint32_t width = 16 * static_cast<uint32_t>(groups_of(static_cast<int32_t>(s)));
            for (uint32_t column = 0; column < width; ++column)
                copy[column] = column < s ? source[making_columns[column]] : 0;
            making_next += width;
            copied += width;
        } else if (making_made[texture_row] == not_made) {
            const uint8_t* source = capped_texture + texture_row * 256;
            uint8_t* copy = kept_sprites + making_next;
            for (uint32_t column = 0; column < s; ++column) copy[column] = source[making_columns[column]];
            making_made[texture_row] = making_next;
            making_next += s;
            copied += s;
        }
        if (!grouped) kept_sprite(static_cast<int32_t>(s))[making_row] = making_made[texture_row];
        if (++making_row == s) {
            making_row = 0;
            sizes_kept = static_cast<int32_t>(s);
        }
    }
}

// The depth test without the rounding: a depth rounds to 256 or more from
// 255.5 up (the tie goes to the even 256), and stops fitting 32 bits, which
// rounding reports as the lowest value, from 2^31 - 0.5 up; the floats in
// between are those from 255.5 to below 2^31. Not a number fails both.
bool in_sprite_range(float depth) { return depth >= 255.5f && depth < 2147483648.0f; }

#if AFTERGLOW_VECTORS
// A sprite's rows as the fast path adds them: groups of sixteen pixels, the
// last of which changes only the lanes set in its mask (all sixteen when
// the row fills it). The last group reads and writes all sixteen bytes,
// writing the others back as they were read; no sprite reaches the image's
// last row, so those bytes are always inside the image (the rest of the
// row and the start of the next).
constexpr uint8_t lane_mask_bytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The first `count` (1..16) lanes.
Bytes16 first_lanes(int32_t count) { return load_bytes16(lane_mask_bytes + 16 - count); }

// A ceiling of 31 in the first `count` (1..16) lanes and 255 in the others:
// min(min(p, 255) + 0, 255) leaves a pixel as it was, so a whole group can
// be added with the lanes past the sprite's last column holding texel 0.
constexpr uint8_t lane_ceiling_bytes[32] = {31,  31,  31,  31,  31,  31,  31,  31,  31,  31,  31,
                                            31,  31,  31,  31,  31,  255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
Bytes16 first_lanes_ceiling(int32_t count) { return load_bytes16(lane_ceiling_bytes + 16 - count); }

// A row of texels (each at most 31) added onto `pixels`, saturating at 31.
inline void add_row(uint8_t* pixels, const uint8_t* texels, int32_t groups, Bytes16 last_lanes)
{
    const Bytes16 ceiling = splat_bytes16(brightest);
    for (int32_t k = 1; k < groups; ++k, pixels += 16, texels += 16)
        store_bytes16(pixels, min_bytes16(min_bytes16(load_bytes16(pixels), ceiling) + load_bytes16(texels), ceiling));
    const Bytes16 old = load_bytes16(pixels);
    const Bytes16 sum = min_bytes16(min_bytes16(old, ceiling) + load_bytes16(texels), ceiling);
    store_bytes16(pixels, (sum & last_lanes) | (old & ~last_lanes));
}

// The rows of a kept sprite. Most sprites are a few groups wide: for those
// the count is fixed here, so each row is straight-line code.
template <int32_t Groups>
void add_kept_rows(uint8_t* line, const uint8_t* texels, const uint32_t* row_start, int32_t rows, int32_t groups,
                   Bytes16 last_lanes)
{
    if constexpr (Groups > 0) groups = Groups;
    for (int32_t row = 0; row < rows; ++row, line += screen_width)
        add_row(line, texels + row_start[row], groups, last_lanes);
}

// The same for a grouped size, whose rows follow each other `stride` bytes
// apart.
template <int32_t Groups>
void add_grouped_rows(uint8_t* line, const uint8_t* texels, uint32_t stride, int32_t rows, int32_t groups,
                      Bytes16 last_lanes)
{
    if constexpr (Groups > 0) groups = Groups;
    for (int32_t row = 0; row < rows; ++row, line += screen_width, texels += stride)
        add_row(line, texels, groups, last_lanes);
}

// A grouped sprite wholly inside the image: every row added in whole groups,
// the last through its ceiling.
template <int32_t Groups>
void add_whole_rows(uint8_t* line, const uint8_t* texels, int32_t rows, Bytes16 last_ceiling)
{
    const Bytes16 ceiling = splat_bytes16(brightest);
    for (int32_t row = 0; row < rows; ++row, line += screen_width, texels += 16 * Groups) {
        for (int32_t k = 0; k < Groups - 1; ++k) {
            uint8_t* pixels = line + 16 * k;
            store_bytes16(
                pixels,
                min_bytes16(min_bytes16(load_bytes16(pixels), ceiling) + load_bytes16(texels + 16 * k), ceiling));
        }
        uint8_t* pixels = line + 16 * (Groups - 1);
        store_bytes16(pixels, min_bytes16(min_bytes16(load_bytes16(pixels), last_ceiling) +
                                              load_bytes16(texels + 16 * (Groups - 1)),
                                          last_ceiling));
    }
}

// Sprites of the other sizes, clipped ones, those of sizes not kept yet and
// those of another texture or of another width than height.
[[gnu::noinline]] void draw_sprite_in_parts(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                                            const uint8_t* texture);

// draw_glow_sprite_fast, inlined into the cloud's loop: a sprite of a
// grouped size that lies wholly inside the image is added here, the rest
// in draw_sprite_in_parts.
[[gnu::always_inline]] inline void draw_sprite_fast(int32_t x, int32_t y, int32_t width, int32_t height,
                                                    uint8_t* destination, const uint8_t* texture)
{
    // Wholly inside: no clip would change it (x and y may be anything, so
    // nothing is added to them).
    const int32_t size = width;
    if (width == height && texture == kept_from && size <= sizes_kept && size <= largest_grouped_size && size > 0 &&
        x >= 0 && y >= 0 && x < screen_width - size && y < screen_height - size) {
        const uint8_t* texels = grouped_sprites + grouped_start_of[size];
        const Bytes16 last_ceiling = first_lanes_ceiling(size - 16 * (groups_of(size) - 1));
        uint8_t* line = destination + y * screen_width + x;
        if (size <= 16) add_whole_rows<1>(line, texels, size, last_ceiling);
        else if (size <= 32) add_whole_rows<2>(line, texels, size, last_ceiling);
        else if (size <= 48) add_whole_rows<3>(line, texels, size, last_ceiling);
        else add_whole_rows<4>(line, texels, size, last_ceiling);
        return;
    }
    draw_sprite_in_parts(x, y, width, height, destination, texture);
}

#endif
}  // namespace

void draw_glow_sprite(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination, const uint8_t* texture)
{
    if (width <= 0 || height <= 0) return;
    const uint32_t u_step = (texture_span / static_cast<uint32_t>(width)) & 0xFFFFu;
    const uint32_t v_step = (texture_span / static_cast<uint32_t>(height)) & 0xFFFFu;
    SpriteClip clip;
    if (!clip_sprite(x, y, width, height, clip)) return;
    // The left and top clips start the walk where the unclipped sprite
    // would have reached.
    const uint32_t u_start = static_cast<uint32_t>(uint64_t{clip.skipped_columns} * u_step) & 0xFFFFu;
    const uint32_t v_start = static_cast<uint32_t>(uint64_t{clip.skipped_rows} * v_step) & 0xFFFFu;

    // Only the low 16 bits of u and v are the texture coordinates: the high
    // byte of each picks the texel, so the walks wrap as 16-bit values.
    const uint8_t* const add = add_table;
    const int32_t columns = clip.columns;
    const int32_t rows = clip.rows;
    uint8_t* line = destination + clip.top * screen_width + clip.left;
    uint32_t v = v_start;
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* texels = texture + (v & 0xFF00u);
        uint32_t u = u_start;
        for (int32_t column = 0; column < columns; ++column) {
            line[column] = add[(static_cast<uint32_t>(line[column]) << 8) | texels[(u >> 8) & 0xFFu]];
            u += u_step;
        }
        v += v_step;
        line += screen_width;
    }
}

void prepare_glow_sprite_fast()
{
    // The copies serve the texture wherever it now lies.
    kept_from = glow_texture;
    if (std::memcmp(kept_texture, glow_texture, table_size) == 0) return;
    std::memcpy(kept_texture, glow_texture, table_size);
    for (uint32_t i = 0; i < table_size; ++i) capped_texture[i] = capped(glow_texture[i]);
    for (uint32_t row = 0; row < 256; ++row) {
        uint32_t alike = 0;
        while (std::memcmp(capped_texture + alike * 256, capped_texture + row * 256, 256) != 0) ++alike;
        first_alike_row[row] = static_cast<uint8_t>(alike);
    }
    sizes_kept = 0;
    making_row = 0;
}

bool make_kept_glow_sprites(uint32_t bytes)
{
    make_kept_rows(bytes);
    return sizes_kept < largest_kept_size;
}

void draw_glow_sprite_fast(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                           const uint8_t* texture)
{
#if AFTERGLOW_VECTORS
    draw_sprite_fast(x, y, width, height, destination, texture);
#else
    draw_glow_sprite(x, y, width, height, destination, texture);
#endif
}

#if AFTERGLOW_VECTORS
namespace {

void draw_sprite_in_parts(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* destination,
                          const uint8_t* texture)
{
    // The plain routine's steps and clip.
    if (width <= 0 || height <= 0) return;
    const uint32_t u_step = (texture_span / static_cast<uint32_t>(width)) & 0xFFFFu;
    const uint32_t v_step = (texture_span / static_cast<uint32_t>(height)) & 0xFFFFu;
    SpriteClip clip;
    if (!clip_sprite(x, y, width, height, clip)) return;
    const uint32_t first_column = clip.skipped_columns, first_row = clip.skipped_rows;
    const int32_t columns = clip.columns;
    const int32_t rows = clip.rows;
    uint8_t* line = destination + clip.top * screen_width + clip.left;
    const int32_t groups = groups_of(columns);
    const Bytes16 last_lanes = first_lanes(columns - 16 * (groups - 1));
    const int32_t size = width;
    if (width == height && texture == kept_from && size <= sizes_kept) {
        // A left or top clip only offsets into the copy.
        if (size <= largest_grouped_size) {
            const uint32_t stride = 16 * static_cast<uint32_t>(groups_of(size));
            const uint8_t* texels = grouped_sprites + grouped_start_of[size] + first_row * stride + first_column;
            switch (groups) {
            case 1: add_grouped_rows<1>(line, texels, stride, rows, groups, last_lanes); break;
            case 2: add_grouped_rows<2>(line, texels, stride, rows, groups, last_lanes); break;
            case 3: add_grouped_rows<3>(line, texels, stride, rows, groups, last_lanes); break;
            default: add_grouped_rows<4>(line, texels, stride, rows, groups, last_lanes); break;
            }
            return;
        }
        const uint32_t* row_start = kept_sprite(size) + first_row;
        const uint8_t* texels = kept_sprites + first_column;
        switch (groups) {
        case 1: add_kept_rows<1>(line, texels, row_start, rows, groups, last_lanes); break;
        case 2: add_kept_rows<2>(line, texels, row_start, rows, groups, last_lanes); break;
        case 3: add_kept_rows<3>(line, texels, row_start, rows, groups, last_lanes); break;
        case 4: add_kept_rows<4>(line, texels, row_start, rows, groups, last_lanes); break;
        default: add_kept_rows<0>(line, texels, row_start, rows, groups, last_lanes); break;
        }
        return;
    }
    // Sizes not kept yet and other textures or shapes walk the texture row
    // by row as the plain routine does; a row's texels are gathered once and
    // serve every following row that shows the same texture row.
    uint8_t texels[screen_width + 16];
    uint32_t gathered_row = 0x10000u;
    for (int32_t row = 0; row < rows; ++row, line += screen_width) {
        const uint32_t v = ((first_row + static_cast<uint32_t>(row)) * v_step) & 0xFF00u;
        if (v != gathered_row) {
            const uint8_t* source = texture + v;
            uint32_t u = first_column * u_step;
            for (int32_t c = 0; c < columns; ++c, u += u_step) texels[c] = capped(source[(u >> 8) & 0xFFu]);
            gathered_row = v;
        }
        add_row(line, texels, groups, last_lanes);
    }
}

}  // namespace
#endif

void draw_glow_object(uint8_t* object)
{
    build_object_matrix(object, object_matrix);
    const int32_t count = object_field<int32_t>(object, offsetof(Object3D, vertex_count));
    if (count <= 0) return;
    transform_vertices(object, count, object_matrix);

    uint8_t* const target = frame;
    const uint8_t* const texture = glow_texture;
    const bool fast = fast_paths_on != 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* vertex = vertex_record(object, i);
        // No depth sorting: the saturating addition gives the same picture
        // in any order.
        const float depth = object_field<float>(vertex, offsetof(Vertex3D, camera_z));
        if (fast ? !in_sprite_range(depth) : round_to_int32(depth) < nearest_sprite_depth) continue;
        const int32_t size = static_cast<uint16_t>(object_field<int16_t>(vertex, offsetof(Vertex3D, screen_size)));
        const int32_t x = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_x)) - size / 2;
        const int32_t y = object_field<int16_t>(vertex, offsetof(Vertex3D, screen_y)) - size / 2;
#if AFTERGLOW_VECTORS
        if (fast) {
            draw_sprite_fast(x, y, size, size, target, texture);
            continue;
        }
#endif
        draw_glow_sprite(x, y, size, size, target, texture);
    }
}

void build_add_table()
{
    // The entry's index is taken from the low 16 bits of its own address,
    // exactly as the sprite renderer forms it.
    uint8_t* table = add_table;
    for (uint32_t i = 0; i < table_size; ++i) {
        uint32_t index = offset_of(table + i) & 0xFFFFu;
        uint32_t sum = (index >> 8) + (index & 0xFFu);
        table[i] = static_cast<uint8_t>(sum < 31 ? sum : 31);
    }
}
