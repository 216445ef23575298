// PNG output through libpng: the screen as 8-bit palette indices with the
// palette widened from 6-bit levels, or 24-bit pixels of any size, or the
// screen laid out at another size. A file that fails is removed and the
// failure told in one line of our own.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "capture/png_writer.h"
#include "platform/dac_colours.h"
#include "platform/platform.h"

namespace {

// What a failed write leaves for the message: libpng's own text is never
// shown, the system's reason for the failed write is.
struct PngSink {
    FILE* file;
    int write_errno;
};

void sink_write(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fwrite(bytes, 1, count, sink->file) != count) {
        sink->write_errno = errno ? errno : EIO;
        png_error(png, "write");
    }
}

void sink_flush(png_structp png)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) {
        sink->write_errno = errno ? errno : EIO;
        png_error(png, "flush");
    }
}

[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// A regular file that was only partly written is removed; a device or a
// pipe the user named is written in place and left alone.
void discard(const std::string& path, bool regular)
{
    if (regular) ::unlink(path.c_str());
}

// Opens `path`, lets `describe` set the header (and palette), then writes
// `height` rows of `row_bytes` each from `rows`.
bool write_png(const std::string& path, int height, size_t row_bytes, const uint8_t* rows,
               const std::function<void(png_structp, png_infop)>& describe, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool regular = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    PngSink sink{file, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        discard(path, regular);
        error = "cannot write " + path + ": " +
                (sink.write_errno ? std::strerror(sink.write_errno) : "the picture cannot be encoded");
        return false;
    }
    png_set_write_fn(png, &sink, sink_write, sink_flush);
    describe(png, info);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows + size_t(y) * row_bytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    bool flushed = std::fflush(file) == 0;
    int flush_errno = errno;
    bool closed = std::fclose(file) == 0;
    if (flushed && closed) return true;
    discard(path, regular);
    error = "cannot write " + path + ": " + std::strerror(flush_errno ? flush_errno : errno ? errno : EIO);
    return false;
}

}  // namespace

bool write_indexed_png(const std::string& path, const uint8_t* pixels, const uint8_t* dac, std::string& error)
{
    return write_png(
        path, screen_height, screen_width, pixels,
        [dac](png_structp png, png_infop info) {
            png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            Colour8 colours[256];
            dac_colours(dac, colours);
            png_color palette[256];
            for (int i = 0; i < 256; ++i) palette[i] = png_color{colours[i].red, colours[i].green, colours[i].blue};
            png_set_PLTE(png, info, palette, 256);
        },
        error);
}

bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error)
{
    return write_png(
        path, height, size_t(width) * 3, rgb,
        [width, height](png_structp png, png_infop info) {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        },
        error);
}

bool write_screen_png(const std::string& path, const uint8_t* screen, const uint8_t* dac, const FrameLayout& layout,
                      std::string& error)
{
    if (is_native(layout)) return write_indexed_png(path, screen, dac, error);
    std::vector<uint8_t> rgb(size_t(layout.size.width) * size_t(layout.size.height) * 3);
    scale_frame(layout, screen, dac, PixelFormat::rgb, rgb.data());
    return write_rgb_png(path, rgb.data(), layout.size.width, layout.size.height, error);
}
