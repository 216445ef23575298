// The show's 320 x 200 picture at another size: shown at 4:3 (each pixel 1.2
// times as tall as it is wide), letterboxed in black, with nearest-neighbour
// pixels. Used by the video capture, the shots and the window's screenshots.
#pragma once

#include <cstdint>
#include <vector>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// integer: the 4:3 picture is 320 x 240 display pixels times the largest
// whole number that fits (1600 x 1200 is 5, exactly 5 x 6 output pixels per
// screen pixel); fit: the largest 4:3 rectangle, whatever its scale.
enum class ScaleMode { integer, fit };

constexpr FrameSize capture_default_size{1600, 1200};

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
