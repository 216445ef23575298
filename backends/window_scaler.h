// The window's picture drawn by the CPU, for displays without a GPU: the
// 320 x 200 screen through its colours, blown up by whole factors and then
// smoothed linearly to the exact 4:3 area, letterboxed in black. Reads the
// screen and a 256-entry colour table; writes 32-bit pixels of the window.
#pragma once

#include <cstdint>
#include <vector>

struct PictureArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 rectangle in a width x height output, centred. Both ways
// of presenting the window use it.
PictureArea window_picture_area(int width, int height);

// One output column or row: the screen column or row it shows and, where it
// straddles the edge between two of them, the next one and its weight out of
// 256 (0 when the position shows `first` alone).
struct SharpTap {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weight = 0;
};

// Where `count` output positions take their samples from `source` screen
// positions: nearest up to the smallest whole factor that reaches `count`,
// then linear down to `count`, every sample taken at a pixel's centre.
std::vector<SharpTap> sharp_taps(int count, int source);

// Consecutive output columns with the same tap: one colour, `count` times.
struct SharpSpan {
    SharpTap tap;
    uint16_t count = 0;
};

struct SharpLayout {
    int width = 0, height = 0;
    PictureArea area;
    std::vector<SharpTap> columns;  // one per column of the area
    std::vector<SharpTap> rows;     // one per row of the area
    std::vector<SharpSpan> spans;   // the columns, runs of equal taps joined
};

// The tables for a width x height output; computed once per size.
SharpLayout sharp_layout(int width, int height);

// The tables for a picture that fills a width x height output exactly, for an
// output already laid out at 4:3 (the page's canvas).
SharpLayout sharp_picture_layout(int width, int height);

// Fills the area of `out` (rows `pitch` bytes apart) with the screen's
// pixels, each index looked up in `colours` (any 32-bit pixel format with
// 8 bits a channel). With `border`, the rest of the output becomes `black`.
void sharp_scale(const SharpLayout& layout, const uint8_t* screen, const uint32_t* colours, uint32_t black, bool border,
                 uint8_t* out, int pitch);
