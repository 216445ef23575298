// Fuzz target of the frame scaler and the PNG writer at arbitrary sizes: the
// input gives an output size, a scale mode, a screen and a palette. The
// layout must map every output pixel onto the screen or the border, the
// scaled frame must fill exactly its buffer, and the PNG written from it
// must read back as the same pixels. Writes one scratch file in /dev/shm.
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture/frame_scaler.h"
#include "capture/png_writer.h"
#include "platform/platform.h"

namespace {

// The default video's size and a little over, in any shape a user asks
// for; small enough that a run still sees many pictures.
constexpr int64_t max_pixels = 1 << 21;
static_assert(int64_t(capture_default_size.width) * capture_default_size.height <= max_pixels);

std::string scratch_path() { return "/dev/shm/afterglow-frame-png-fuzz-" + std::to_string(::getpid()) + ".png"; }

void check_map(const std::vector<int>& map, int length, int source_length)
{
    if (map.size() != size_t(length)) __builtin_trap();
    int previous = -1;
    for (int value : map) {
        if (value < -1 || value >= source_length) __builtin_trap();
        // The picture is one run of screen positions in order, border around it.
        if (value >= 0 && value < previous) __builtin_trap();
        if (value >= 0) previous = value;
    }
}

std::vector<uint8_t> read_back(const std::string& path, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) __builtin_trap();
    if (int(image.width) != width || int(image.height) != height) __builtin_trap();
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) __builtin_trap();
    return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return -1;
    int width = 1 + ((data[0] | data[1] << 8) & 0x3FFF);
    int height = 1 + ((data[2] | data[3] << 8) & 0x3FFF);
    ScaleMode mode = data[4] & 1 ? ScaleMode::fit : ScaleMode::integer;
    if (int64_t(width) * height > max_pixels) return -1;
    data += 5;
    size -= 5;

    // The screen and the palette: the rest of the input over and over.
    std::vector<uint8_t> screen(screen_bytes), dac(palette_bytes);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = size ? data[i % size] : 0;
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = size ? data[(i * 7 + 3) % size] & 63 : 0;

    FrameLayout layout = frame_layout(FrameSize{width, height}, mode);
    if (layout.size.width != width || layout.size.height != height) __builtin_trap();
    check_map(layout.source_column, width, screen_width);
    check_map(layout.source_row, height, screen_height);

    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    scale_frame(layout, screen.data(), dac.data(), PixelFormat::rgb, rgb.data());
    std::vector<uint8_t> bgrx(size_t(width) * size_t(height) * 4);
    scale_frame(layout, screen.data(), dac.data(), PixelFormat::bgrx, bgrx.data());
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        if (bgrx[4 * i] != rgb[3 * i + 2] || bgrx[4 * i + 1] != rgb[3 * i + 1] || bgrx[4 * i + 2] != rgb[3 * i] ||
            bgrx[4 * i + 3] != 0)
            __builtin_trap();
    }

    std::string path = scratch_path();
    std::string error;
    if (!write_screen_png(path, screen.data(), dac.data(), layout, error)) __builtin_trap();
    if (read_back(path, width, height) != rgb) __builtin_trap();
    ::unlink(path.c_str());
    return 0;
}
