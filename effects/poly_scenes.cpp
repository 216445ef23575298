// The solid object's three looks: rendered with depth test into small_frame,
// then softened into `frame` as a half-size inset, a quarter window or the
// whole screen. Reads `music_pos`, `poly_object`; writes `frame` (only where
// the filtered value is not 0), `small_frame`, `zbuffer` and the viewport.
#include <bit>
#include <cstdint>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"
#include "runtime/show_state.h"

namespace {

// Depth 20000.0 in 16.16: farther than any face of the show.
constexpr int32_t far_depth = 0x4E200000;
constexpr uint32_t target_entries = screen_bytes;

constexpr int32_t inset_top = 149;
constexpr int32_t inset_left = 237;
constexpr int32_t inset_rows = 48;
constexpr int32_t inset_columns = 78;
// The window's frame position is its source position plus this offset.
constexpr int32_t window_row_offset = 98;
constexpr int32_t window_column_offset = 156;

// The palette ramps the window and the full screen land in.
constexpr uint8_t window_ramp = 192;
constexpr uint8_t full_screen_ramp = 32;

void set_viewport(int32_t width, int32_t height)
{
    view_width = width;
    view_height = height;
}

void render_object(int32_t width, int32_t height)
{
    set_viewport(width, height);
    int32_t* depths = zbuffer;
    // The fast path resets only the entries a render of this viewport uses:
    // the rasterizer reads and writes none beyond them, and nothing else
    // reads the depth buffer.
    const uint32_t entries = fast_paths_on ? static_cast<uint32_t>(width * height) : target_entries;
    for (uint32_t i = 0; i < entries; ++i) depths[i] = far_depth;
    draw_poly_object(poly_object);
}

void clear_target()
{
    uint8_t* pixels = small_frame;
    for (uint32_t i = 0; i < target_entries; ++i) pixels[i] = 0;
}

// The eight neighbours of a pixel, the pixel itself left out. The sum is
// kept in 8 bits; faces' colours 0..31 never carry past 248.
uint8_t neighbour_sum(const uint8_t* p, int32_t stride)
{
    return static_cast<uint8_t>(p[-stride - 1] + p[-stride] + p[-stride + 1] + p[-1] + p[1] + p[stride - 1] +
                                p[stride] + p[stride + 1]);
}

#if AFTERGLOW_VECTORS
// The blur below sixteen pixels at a time: the same byte sums (kept
// modulo 256), and each lane written where the plain loop writes. A row's
// last group reads past the rendering's row and writes past the frame
// row's end, where it writes back what it read: the buffers have the room
// (the next row, the unused end of small_frame, the frame's margin).
void blur_ring_inside_fast(int32_t width, int32_t height, int32_t row_offset, int32_t column_offset, uint8_t ramp)
{
    const Bytes16 lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Bytes16 lift = splat_bytes16(ramp);
    for (int32_t r = 1; r < height - 1; ++r) {
        const uint8_t* above = small_frame + (r - 1) * width;
        const uint8_t* middle = above + width;
        const uint8_t* below = middle + width;
        uint8_t* target = frame + (row_offset + r) * screen_width + column_offset;
        for (int32_t c = 1; c < width - 1; c += 16) {
            const int32_t remaining = width - 1 - c;
            const Bytes16 sum = load_bytes16(above + c - 1) + load_bytes16(above + c) + load_bytes16(above + c + 1) +
                                load_bytes16(middle + c - 1) + load_bytes16(middle + c + 1) +
                                load_bytes16(below + c - 1) + load_bytes16(below + c) + load_bytes16(below + c + 1);
            const Bytes16 v = sum >> 3;
            const Bytes16 inside =
                reinterpret_cast<Bytes16>(lane < splat_bytes16(static_cast<uint8_t>(remaining < 16 ? remaining : 16)));
            const Bytes16 write = reinterpret_cast<Bytes16>(v != 0) & inside;
            const Bytes16 old = load_bytes16(target + c);
            store_bytes16(target + c, ((v + lift) & write) | (old & ~write));
        }
    }
}

// The inset's 2 x 2 averages eight at a time: a 16-bit lane holds two
// neighbouring source pixels (the left one in its low byte), so adding its
// two bytes and the lane below gives a block's sum, kept modulo 256 as the
// plain sum is. The last group of a row writes back the pixels after the
// inset's right edge as it read them.
using Words8 = uint16_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
static_assert(std::endian::native == std::endian::little, "a lane's low byte is its left pixel");

void average_into_inset_fast(int32_t width)
{
    const Bytes8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int32_t j = 0; j < inset_rows; ++j) {
        const uint8_t* upper = small_frame + (1 + 2 * j) * width + 1;
        uint8_t* target = frame + (inset_top + j) * screen_width + inset_left;
        for (int32_t i = 0; i < inset_columns; i += 8) {
            Words8 top, bottom;
            __builtin_memcpy(&top, upper + 2 * i, sizeof top);
            __builtin_memcpy(&bottom, upper + width + 2 * i, sizeof bottom);
            const Words8 sum = (top & 0xFF) + (top >> 8) + (bottom & 0xFF) + (bottom >> 8);
            const Bytes8 v = __builtin_convertvector((sum & 0xFF) >> 2, Bytes8);
            const Bytes8 inside = reinterpret_cast<Bytes8>(lane < static_cast<uint8_t>(inset_columns - i));
            const Bytes8 write = reinterpret_cast<Bytes8>(v != 0) & inside;
            Bytes8 old;
            __builtin_memcpy(&old, target + i, sizeof old);
            const Bytes8 result = (v & write) | (old & ~write);
            __builtin_memcpy(target + i, &result, sizeof result);
        }
    }
}
#endif

// Every pixel of the rendering but its outermost ring, each written where
// its average is not 0, lifted into `ramp`, at `row_offset` / `column_offset`
// from its source position.
void blur_ring_inside(int32_t width, int32_t height, int32_t row_offset, int32_t column_offset, uint8_t ramp)
{
#if AFTERGLOW_VECTORS
    if (fast_paths_on) {
        blur_ring_inside_fast(width, height, row_offset, column_offset, ramp);
        return;
    }
#endif
    const uint8_t* source = small_frame;
    uint8_t* target = frame;
    for (int32_t r = 1; r < height - 1; ++r)
        for (int32_t c = 1; c < width - 1; ++c) {
            const uint8_t v = static_cast<uint8_t>(neighbour_sum(source + r * width + c, width) >> 3);
            if (v != 0) target[(row_offset + r) * screen_width + column_offset + c] = static_cast<uint8_t>(v + ramp);
        }
}

}  // namespace

void poly_view_blur4()
{
    render_object(160, 100);
    const int32_t width = view_width;
    const uint8_t* source = small_frame;
    uint8_t* target = frame;
    // Source rows 1..96 and columns 1..156, two by two.
#if AFTERGLOW_VECTORS
    if (fast_paths_on) average_into_inset_fast(width);
    else
#endif
        for (int32_t j = 0; j < inset_rows; ++j)
            for (int32_t i = 0; i < inset_columns; ++i) {
                const uint8_t* p = source + (1 + 2 * j) * width + 1 + 2 * i;
                const uint8_t v =
                    static_cast<uint8_t>(static_cast<uint8_t>(p[0] + p[1] + p[width] + p[width + 1]) >> 2);
                if (v != 0) target[(inset_top + j) * screen_width + inset_left + i] = v;
            }
    clear_target();
    set_viewport(screen_width, screen_height);
}

void poly_view_blur8()
{
    render_object(160, 100);
    blur_ring_inside(160, 100, window_row_offset, window_column_offset, window_ramp);
    clear_target();
    set_viewport(screen_width, screen_height);
}

void poly_view_full()
{
    render_object(screen_width, screen_height);
    wait_retrace();
    blur_ring_inside(screen_width, screen_height, 0, 0, full_screen_ramp);
    clear_target();
}

void draw_poly_scene()
{
    const uint16_t position = music_pos;
    const uint8_t order = static_cast<uint8_t>(position >> 8);
    const uint8_t row = static_cast<uint8_t>(position & 0xFF);
    switch (order) {
    case 4:
    case 6:
    case 7: poly_view_blur4(); break;
    case 8:
        if (row < 50) poly_view_blur4();
        else poly_view_blur8();
        break;
    case 9: poly_view_full(); break;
    case 10:
        if (row <= 10) poly_view_blur8();
        else if (row <= 25) poly_view_blur4();
        break;
    default: break;
    }
}
