// The show's 320 x 200 picture at another size: shown at 4:3 (each pixel 1.2
// times as tall as it is wide), letterboxed in black, with nearest-neighbour
// pixels. Used by the video capture, the shots and the window's screenshots.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/capture_options.h"
#include "platform/host.h"

constexpr FrameSize capture_default_size{1600, 1200};
// The share file's: each screen pixel a 4 x 4 block.
constexpr FrameSize share_default_size{1280, 800};

// Where each output column and row takes its screen column and row from; -1
// in the black border.
struct FrameLayout {
    FrameSize size;
    std::vector<int> source_column;
    std::vector<int> source_row;
};

// 320 x 200 is the screen itself; any other size is laid out as `mode` says,
// falling back to fit when not even one whole step fits.
FrameLayout frame_layout(FrameSize size, ScaleMode mode);

// The whole screen at a whole scale, each pixel a square block and no
// border: `size` is 320 x 200 times that scale. Shown at 4:3 by players that
// honour the sample aspect ratio of 5:6 the video is marked with.
FrameLayout block_layout(FrameSize size);

// True when the layout is the screen pixel for pixel.
bool is_native(const FrameLayout& layout);

// rgb: 3 bytes a pixel, red, green, blue (PNG). bgrx: 4 bytes, blue,
// green, red, 0 (what a lossless RGB encoder takes without converting).
enum class PixelFormat { rgb, bgrx };

inline int bytes_per_pixel(PixelFormat format) { return format == PixelFormat::rgb ? 3 : 4; }

// Writes size.width x size.height pixels into `out`: the screen's indices
// through the DAC's 6-bit levels widened to 8 bits, black in the border.
void scale_frame(const FrameLayout& layout, const uint8_t* screen, const uint8_t* dac, PixelFormat format,
                 uint8_t* out);
