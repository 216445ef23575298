// The depth-tested triangle filler: splits a clockwise triangle at its middle
// vertex and fills each half row by row in `face_colour`. Reads `face_colour`,
// `view_width`, `view_height` and `zbuffer`; writes `small_frame` and `zbuffer`,
// which are defined here.
// Every 32-bit sum and product wraps as the hardware's registers do, so it is
// done on unsigned values and read back as signed.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assets/assets.h"
#include "render3d/render3d.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"
#include "runtime/wrap.h"

uint8_t* small_frame = nullptr;
int32_t* zbuffer = nullptr;

namespace {

// Signed division rounding toward zero. The one quotient that does not fit,
// -2^31 / -1, would raise a divide error on the hardware; here it wraps to
// -2^31 like every other overflow, so no triangle can stop the show.
int32_t divide_toward_zero(int32_t dividend, int32_t divisor)
{
    if (divisor == -1) return wrap_sub(0, dividend);
    return dividend / divisor;
}

// A 16.16 number's pixel: the high half read as a signed 16-bit value.
int32_t pixel_of(int32_t fixed) { return static_cast<int16_t>(static_cast<uint32_t>(fixed) >> 16); }

int32_t fixed_of(int16_t pixel)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(pixel)) << 16);
}

// Smaller row first, then smaller column read as unsigned 16 bits.
int32_t sort_key(const PolygonVertex& p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16) | static_cast<uint16_t>(p.x));
}

struct EdgeSteps {
    int32_t x_step;      // 16.16 columns per row
    int32_t depth_step;  // 16.16 depth per row
};

// An edge with no rows gets zero steps; they are never used.
EdgeSteps edge_steps(const PolygonVertex& a, const PolygonVertex& b)
{
    int32_t dy = static_cast<int16_t>(static_cast<uint16_t>(b.y - a.y));
    if (dy == 0) return {0, 0};
    int32_t dx = static_cast<int16_t>(static_cast<uint16_t>(b.x - a.x));
    return {divide_toward_zero(wrap_mul(dx, 65536), dy), divide_toward_zero(wrap_sub(b.depth, a.depth), dy)};
}

// The edge walking state of one of a triangle's two halves: the first row,
// the number of rows, the left and right edges' 16.16 columns and steps, and
// the left edge's depth and step.
struct Half {
    int32_t row, rows;
    int32_t left_x, left_x_step;
    int32_t right_x, right_x_step;
    int32_t left_depth, left_depth_step;
};
using Halves = Half[2];

// Walks the rows of a half, clipped to the viewport, and hands each row's
// visible part to fill_row(row, left, right, depth): the row's first pixels
// and depths, the columns [left, right) and the depth at column left; the
// depth changes by `step` a column.
template <typename FillRow>
void walk_spans(const Half& half, int32_t step, FillRow fill_row)
{
    const int32_t width = view_width;
    const int32_t height = view_height;
    int32_t n = half.rows;
    int32_t y = half.row;
    if (n <= 0 || y >= height) return;
    int32_t lx = half.left_x;
    int32_t rx = half.right_x;
    int32_t ld = half.left_depth;
    const int32_t lx_step = half.left_x_step;
    const int32_t rx_step = half.right_x_step;
    const int32_t ld_step = half.left_depth_step;
    if (y < 0) {
        int32_t skipped = -y;
        if (skipped >= n) return;
        lx = wrap_add(lx, wrap_mul(skipped, lx_step));
        rx = wrap_add(rx, wrap_mul(skipped, rx_step));
        ld = wrap_add(ld, wrap_mul(skipped, ld_step));
        n -= skipped;
        y = 0;
    }
    if (n > height - y) n = height - y;

    uint8_t* pixels = small_frame;
    int32_t* depths = zbuffer;
    for (; n > 0; --n, ++y) {
        int32_t left = pixel_of(lx);
        int32_t right = pixel_of(rx);
        if (right >= 0 && left < width) {
            if (right > width) right = width;
            int32_t d = ld;
            if (left < 0) {
                d = wrap_add(d, wrap_mul(-left, step));
                left = 0;
            }
            const int32_t row_start = y * width;
            fill_row(pixels + row_start, depths + row_start, left, right, d);
        }
        lx = wrap_add(lx, lx_step);
        rx = wrap_add(rx, rx_step);
        ld = wrap_add(ld, ld_step);
    }
}

// Each pixel nearer than, or as near as, its depth entry takes the face's
// colour and its depth.
void fill_row(uint8_t* pixels, int32_t* depths, int32_t left, int32_t right, int32_t d, int32_t step, uint8_t colour)
{
    for (int32_t c = left; c < right; ++c) {
        if (d <= depths[c]) {
            depths[c] = d;
            pixels[c] = colour;
        }
        d = wrap_add(d, step);
    }
}

// Both halves of the triangle.
void draw_spans(const Halves& halves, int32_t step)
{
    const uint8_t colour = face_colour;
    for (const Half& half : halves)
        walk_spans(half, step,
                   [step, colour](uint8_t* pixels, int32_t* depths, int32_t left, int32_t right, int32_t d) {
                       fill_row(pixels, depths, left, right, d, step, colour);
                   });
}

#if AFTERGLOW_VECTORS
using Words4 = uint32_t __attribute__((vector_size(16)));
using Signed4 = int32_t __attribute__((vector_size(16)));
using Bytes4 = uint8_t __attribute__((vector_size(4)));

// The low byte of each lane of a mask whose lanes are 0 or all ones.
Bytes4 mask_bytes(Signed4 mask)
{
#if defined(__SSE2__)
    const __m128i words = _mm_packs_epi32(reinterpret_cast<__m128i>(mask), reinterpret_cast<__m128i>(mask));
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packs_epi16(words, words));
    Bytes4 result;
    __builtin_memcpy(&result, &bytes, sizeof result);
    return result;
#else
    return __builtin_convertvector(mask, Bytes4);
#endif
}

// The plain rows with the depth test four pixels at a time: every pixel of
// a row is tested against its own entry only, so the lanes are independent;
// the lanes' depths wrap as the plain sum does. A lane that fails keeps its
// entry and its pixel. The last pixels of a row, fewer than four, one by
// one as the plain loop does, so nothing past the span is read.
void draw_spans_fast(const Halves& halves, int32_t step)
{
    const uint8_t colour = face_colour;
    const Bytes4 colours = Bytes4{} + colour;
    const Words4 lane_steps = Words4{0, 1, 2, 3} * static_cast<uint32_t>(step);
    const uint32_t group_step = static_cast<uint32_t>(wrap_mul(4, step));
    for (const Half& half : halves)
        walk_spans(half, step, [&](uint8_t* pixels, int32_t* depths, int32_t left, int32_t right, int32_t d) {
            int32_t c = left;
            if (right - c >= 4) {
                Words4 lane_depths = lane_steps + static_cast<uint32_t>(d);
                for (; right - c >= 4; c += 4) {
                    Signed4 old;
                    __builtin_memcpy(&old, depths + c, sizeof old);
                    const Signed4 candidate = reinterpret_cast<Signed4>(lane_depths);
                    const Signed4 pass = candidate <= old;
                    const Signed4 kept = (candidate & pass) | (old & ~pass);
                    __builtin_memcpy(depths + c, &kept, sizeof kept);
                    const Bytes4 write = mask_bytes(pass);
                    Bytes4 shown;
                    __builtin_memcpy(&shown, pixels + c, sizeof shown);
                    shown = (colours & write) | (shown & ~write);
                    __builtin_memcpy(pixels + c, &shown, sizeof shown);
                    lane_depths += group_step;
                }
                d = static_cast<int32_t>(lane_depths[0]);
            }
            fill_row(pixels, depths, c, right, d, step, colour);
        });
}
#endif

// The depth step along a row, from the long edge's point on the middle row
// to the middle vertex. A middle row under one pixel wide leaves it 0: such
// a triangle covers at most one pixel per row, where the step is not seen.
int32_t row_depth_step(const PolygonVertex& middle, int32_t x_mid, int32_t d_mid)
{
    int32_t w = wrap_sub(fixed_of(middle.x), x_mid) >> 16;
    if (w == 0 || w == -1) return 0;
    return divide_toward_zero(wrap_sub(middle.depth, d_mid), w);
}

// With P0 the top corner: true when the triangle provably fills no pixel.
// Its rows are [P0.y, lowest y), walked and clipped without any wrap, so
// none is inside the viewport when the lowest row is at most 0 (P0.y at
// or below the bottom is tested before). Columns: when no two corners lie
// 32,768 or more apart along either axis, every 16-bit difference of the
// set-up is exact, and each edge's 16.16 position after k of its dy rows,
// x_a + k * trunc(dx * 65536 / dy), lies between its corners' columns
// (the product cannot wrap, being no larger than |dx| * 65536 in size, and
// the sum lies between two 32-bit values). So every span runs from a left
// end at least the least column to a right end at most the greatest: with
// the greatest at most 0 no clipped span keeps a pixel, and with the least
// at or right of the viewport's width every row is passed over.
bool fills_no_pixel(const PolygonVertex& p0, const PolygonVertex& p1, const PolygonVertex& p2)
{
    const int32_t lowest = p1.y > p2.y ? p1.y : p2.y;
    if (lowest <= 0) return true;
    int32_t least = p0.x < p1.x ? p0.x : p1.x;
    int32_t greatest = p0.x < p1.x ? p1.x : p0.x;
    if (p2.x < least) least = p2.x;
    if (p2.x > greatest) greatest = p2.x;
    if (greatest - least > 32767 || lowest - p0.y > 32767) return false;
    return greatest <= 0 || least >= view_width;
}

// fill_polygon with the rows' spans given; with skip_empty, a triangle that
// provably fills no pixel is left before its set-up (see fills_no_pixel).
template <void (*spans)(const Halves&, int32_t), bool skip_empty>
void fill_triangle(PolygonVertex p0, PolygonVertex p1, PolygonVertex p2)
{
    // Rotate the top vertex to the front; the cyclic order, and with it the
    // winding, stays as given.
    bool swapped_first = false;
    bool swapped_second = false;
    if (sort_key(p0) >= sort_key(p1)) {
        PolygonVertex t = p0;
        p0 = p1;
        p1 = t;
        swapped_first = true;
    }
    if (sort_key(p0) >= sort_key(p2)) {
        PolygonVertex t = p0;
        p0 = p2;
        p2 = t;
        swapped_second = true;
    }
    if (swapped_first != swapped_second) {
        PolygonVertex t = p1;
        p1 = p2;
        p2 = t;
    }

    if (p0.y >= view_height) return;
    if (skip_empty && fills_no_pixel(p0, p1, p2)) return;

    const EdgeSteps e01 = edge_steps(p0, p1);
    const EdgeSteps e02 = edge_steps(p0, p2);
    const EdgeSteps e12 = edge_steps(p1, p2);
    const int32_t x0 = fixed_of(p0.x);

    // The middle vertex is P1 when it is not below P2 (the long edge P0-P2
    // then runs on the left), otherwise P2 (the long edge P0-P1 on the right).
    const bool middle_is_p1 = p1.y <= p2.y;
    const PolygonVertex& middle = middle_is_p1 ? p1 : p2;
    const EdgeSteps& long_edge = middle_is_p1 ? e02 : e01;
    const int32_t upper_rows = middle.y - p0.y;
    const int32_t x_mid = wrap_add(x0, wrap_mul(long_edge.x_step, upper_rows));
    const int32_t d_mid = wrap_add(p0.depth, wrap_mul(long_edge.depth_step, upper_rows));
    const Halves halves = {
        {p0.y, upper_rows, x0, e02.x_step, x0, e01.x_step, p0.depth, e02.depth_step},
        middle_is_p1
            ? Half{p1.y, p2.y - p1.y, x_mid, e02.x_step, fixed_of(p1.x), e12.x_step, d_mid, e02.depth_step}
            : Half{p2.y, p1.y - p2.y, fixed_of(p2.x), e12.x_step, x_mid, e01.x_step, p2.depth, e12.depth_step}};
    spans(halves, row_depth_step(middle, x_mid, d_mid));
}

}  // namespace

void fill_polygon(PolygonVertex p0, PolygonVertex p1, PolygonVertex p2)
{
    if (!fast_paths_on) {
        fill_triangle<draw_spans, false>(p0, p1, p2);
        return;
    }
#if AFTERGLOW_VECTORS
    fill_triangle<draw_spans_fast, true>(p0, p1, p2);
#else
    fill_triangle<draw_spans, true>(p0, p1, p2);
#endif
}
