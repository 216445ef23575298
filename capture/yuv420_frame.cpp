// The screen laid out and converted to 4:2:0 BT.709 in one pass over the
// picture: each colour of the DAC converted once, the chroma averaged from
// the exact values, the luma corrected against the chroma as it is stored.
#include "capture/yuv420_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/dac_colours.h"
#include "platform/platform.h"

namespace {

// Entry 256 is the border.
constexpr int border = 256;

struct Yuv {
    float y, cb, cr;
};

// BT.709 in studio range: luma 16 to 235, chroma 16 to 240.
Yuv to_yuv(Colour8 colour)
{
    float r = float(colour.red) / 255, g = float(colour.green) / 255, b = float(colour.blue) / 255;
    float luma = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return {16 + 219 * luma, 128 + 224 * (b - luma) / 1.8556f, 128 + 224 * (r - luma) / 1.5748f};
}

// What a change of the chroma does to the luma that best keeps the colour.
constexpr float luma_per_cb = 0.5437f, luma_per_cr = 0.3607f;

uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

size_t yuv420_bytes(FrameSize size)
{
    size_t luma = size_t(size.width) * size_t(size.height);
    return luma + luma / 2;
}

void scale_frame_yuv420(const FrameLayout& layout, const uint8_t* screen, const uint8_t* dac, uint8_t* out)
{
    const int width = layout.size.width, height = layout.size.height;
    const int chroma_width = width / 2, chroma_height = height / 2;
    Yuv colours[257];
    Colour8 widened[256];
    dac_colours(dac, widened);
    for (int i = 0; i < 256; ++i) colours[i] = to_yuv(widened[i]);
    colours[border] = to_yuv(Colour8{0, 0, 0});
    auto colour_at = [&](int x, int y) {
        int row = layout.source_row[size_t(y)], column = layout.source_column[size_t(x)];
        return row < 0 || column < 0 ? border : screen[row * screen_width + column];
    };

    uint8_t* luma = out;
    uint8_t* cb = luma + size_t(width) * size_t(height);
    uint8_t* cr = cb + size_t(chroma_width) * size_t(chroma_height);
    // The luma's change for the chroma as stored, per chroma sample.
    std::vector<float> stored(size_t(chroma_width) * size_t(chroma_height));
    for (int j = 0; j < chroma_height; ++j) {
        for (int i = 0; i < chroma_width; ++i) {
            float sum_cb = 0, sum_cr = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Yuv& c = colours[colour_at(2 * i + dx, 2 * j + dy)];
                    sum_cb += c.cb;
                    sum_cr += c.cr;
                }
            size_t at = size_t(j) * size_t(chroma_width) + size_t(i);
            cb[at] = to_byte(sum_cb / 4);
            cr[at] = to_byte(sum_cr / 4);
            stored[at] = luma_per_cb * float(cb[at]) + luma_per_cr * float(cr[at]);
        }
    }
    // A pixel's chroma as a player interpolates it: 3/4 of its own sample
    // and 1/4 of the next one towards the pixel, each way, the edges held.
    std::vector<float> column_blend(static_cast<size_t>(chroma_width));
    for (int y = 0; y < height; ++y) {
        int j = y / 2, j_next = std::clamp(y % 2 ? j + 1 : j - 1, 0, chroma_height - 1);
        const float* near = stored.data() + size_t(j) * size_t(chroma_width);
        const float* far = stored.data() + size_t(j_next) * size_t(chroma_width);
        for (int i = 0; i < chroma_width; ++i) column_blend[size_t(i)] = 0.75f * near[i] + 0.25f * far[i];
        uint8_t* row = luma + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            int i = x / 2, i_next = std::clamp(x % 2 ? i + 1 : i - 1, 0, chroma_width - 1);
            float interpolated = 0.75f * column_blend[size_t(i)] + 0.25f * column_blend[size_t(i_next)];
            const Yuv& c = colours[colour_at(x, y)];
            row[x] = to_byte(c.y + luma_per_cb * c.cb + luma_per_cr * c.cr - interpolated);
        }
    }
}
