// Lays the 320 x 200 screen out in a bigger (or smaller) 4:3 picture and
// fills it: reads the screen and the DAC, writes 24-bit pixels. Every output
// pixel shows exactly one screen pixel, so edges stay sharp at any size.
#include "capture/frame_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/dac_colours.h"
#include "platform/platform.h"

namespace {

// Maps `count` output positions starting at `start` onto `source` screen
// positions, the rest of `length` to the border.
std::vector<int> source_map(int length, int start, int count, int source)
{
    std::vector<int> map(static_cast<size_t>(length), -1);
    for (int i = 0; i < count; ++i) map[static_cast<size_t>(start + i)] = static_cast<int>(int64_t(i) * source / count);
    return map;
}

}  // namespace

FrameLayout frame_layout(FrameSize size, ScaleMode mode)
{
    FrameLayout layout;
    layout.size = size;
    int width = size.width, height = size.height;
    if (width == screen_width && height == screen_height) {
        layout.source_column = source_map(width, 0, width, screen_width);
        layout.source_row = source_map(height, 0, height, screen_height);
        return layout;
    }
    // The 4:3 picture is 320 x 240 display pixels.
    int step = std::min(width / screen_width, height / 240);
    int area_width = screen_width * step, area_height = 240 * step;
    if (mode == ScaleMode::fit || step == 0) {
        if (int64_t(width) * 3 <= int64_t(height) * 4) {
            area_width = width;
            area_height = static_cast<int>(int64_t(width) * 3 / 4);
        } else {
            area_height = height;
            area_width = static_cast<int>(int64_t(height) * 4 / 3);
        }
    }
    area_width = std::max(area_width, 1);
    area_height = std::max(area_height, 1);
    layout.source_column = source_map(width, (width - area_width) / 2, area_width, screen_width);
    layout.source_row = source_map(height, (height - area_height) / 2, area_height, screen_height);
    return layout;
}

FrameLayout block_layout(FrameSize size)
{
    FrameLayout layout;
    layout.size = size;
    layout.source_column = source_map(size.width, 0, size.width, screen_width);
    layout.source_row = source_map(size.height, 0, size.height, screen_height);
    return layout;
}

bool is_native(const FrameLayout& layout)
{
    return layout.size.width == screen_width && layout.size.height == screen_height;
}

void scale_frame(const FrameLayout& layout, const uint8_t* screen, const uint8_t* dac, PixelFormat format, uint8_t* out)
{
    const int step = bytes_per_pixel(format);
    // Entry 256 is the border.
    uint8_t colours[257][4] = {};
    Colour8 widened[256];
    dac_colours(dac, widened);
    for (int i = 0; i < 256; ++i) {
        auto [red, green, blue] = widened[i];
        if (format == PixelFormat::rgb) {
            colours[i][0] = red, colours[i][1] = green, colours[i][2] = blue;
        } else {
            colours[i][0] = blue, colours[i][1] = green, colours[i][2] = red;
        }
    }
    const size_t row_bytes = size_t(layout.size.width) * size_t(step);
    const uint8_t* previous = nullptr;
    int previous_source = -2;
    for (int y = 0; y < layout.size.height; ++y) {
        uint8_t* row = out + size_t(y) * row_bytes;
        int source = layout.source_row[size_t(y)];
        // Rows repeat (six times over at 1600 x 1200): copy the one above.
        if (source == previous_source) {
            std::memcpy(row, previous, row_bytes);
        } else if (source < 0) {
            std::memset(row, 0, row_bytes);
        } else {
            const uint8_t* line = screen + source * screen_width;
            uint8_t* at = row;
            for (int x = 0; x < layout.size.width; ++x, at += step) {
                int column = layout.source_column[size_t(x)];
                std::memcpy(at, colours[column < 0 ? 256 : line[column]], size_t(step));
            }
        }
        previous = row;
        previous_source = source;
    }
}
