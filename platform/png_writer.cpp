// PNG output through libpng: the screen as 8-bit palette indices with the
// palette widened from 6-bit levels, or 24-bit pixels of any size, or the
// screen laid out at another size.
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <png.h>
#include <vector>

#include "platform/platform.h"
#include "platform/png_writer.h"

namespace {

// Opens `path`, lets `describe` set the header (and palette), then writes
// `height` rows of `row_bytes` each from `rows`.
bool write_png(const std::string& path, int height, size_t row_bytes, const uint8_t* rows,
               const std::function<void(png_structp, png_infop)>& describe, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    // With no error handlers given, libpng falls back on its own, which print a message and jump
    // to the point set by setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The tests run left to right, so the jump buffer is touched only once both structs exist.
    // setjmp returns 0 at first; an error in a later libpng call, including those made by
    // `describe`, comes back here with a nonzero value and takes the same cleanup. Destroying
    // accepts structs that are still null.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    describe(png, info);
    png_write_info(png, info);
    // Rows lie back to back without padding. The row number is widened before the multiplication
    // so that a large picture's offset is not computed in int.
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows + size_t(y) * row_bytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here; the result
    // therefore counts as part of the write.
    bool ok = std::fclose(file) == 0;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace

bool write_indexed_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error)
{
    // One byte a pixel makes the row length equal to the width. The lambda runs before write_png
    // returns, so holding the bare `dac` pointer is enough.
    return write_png(path, screen_height, screen_width, pixels, [dac](png_structp png, png_infop info) {
        png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[256];
        // Widening maps level 32 to (32 * 255 + 31) / 63 = 130 and level 63 to 255. The table may
        // live on the stack because libpng copies it.
        for (int i = 0; i < 256; ++i)
            palette[i] = png_color{dac_to_8bit(dac[3 * i]), dac_to_8bit(dac[3 * i + 1]), dac_to_8bit(dac[3 * i + 2])};
        png_set_PLTE(png, info, palette, 256);
    }, error);
}

bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error)
{
    return write_png(path, height, size_t(width) * 3, rgb, [width, height](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }, error);
}

bool write_screen_png(const std::string& path, const uint8_t* screen, const uint8_t* dac, const FrameLayout& layout,
                      std::string& error)
{
    // An unscaled picture keeps its palette indices; any other layout is expanded to three bytes a
    // pixel, so 640 x 480 needs 921,600 bytes.
    if (is_native(layout)) return write_indexed_png(path, screen, dac, error);
    std::vector<uint8_t> rgb(size_t(layout.size.width) * size_t(layout.size.height) * 3);
    scale_frame(layout, screen, dac, PixelFormat::rgb, rgb.data());
    return write_rgb_png(path, rgb.data(), layout.size.width, layout.size.height, error);
}
