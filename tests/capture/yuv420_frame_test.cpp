// The share file's picture: the screen at a whole scale as 4:2:0 BT.709 in
// studio range, each chroma sample the average of its pixels and the luma
// moved for what a player's bilinear chroma gets wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "capture/frame_scaler.h"
#include "capture/yuv420_frame.h"
#include "platform/dac_colours.h"
#include "platform/platform.h"

namespace {

struct Planes {
    FrameSize size;
    std::vector<uint8_t> bytes;
    uint8_t luma(int x, int y) const { return bytes[size_t(y) * size_t(size.width) + size_t(x)]; }
    uint8_t chroma(int plane, int i, int j) const
    {
        size_t luma_bytes = size_t(size.width) * size_t(size.height);
        size_t chroma_bytes = luma_bytes / 4;
        return bytes[luma_bytes + size_t(plane) * chroma_bytes + size_t(j) * size_t(size.width / 2) + size_t(i)];
    }
};

Planes convert(FrameSize size, const std::vector<uint8_t>& screen, const std::vector<uint8_t>& dac)
{
    Planes planes{size, std::vector<uint8_t>(yuv420_bytes(size))};
    scale_frame_yuv420(block_layout(size), screen.data(), dac.data(), planes.bytes.data());
    return planes;
}

std::vector<uint8_t> palette(std::initializer_list<Colour8> colours)
{
    std::vector<uint8_t> dac(palette_bytes, 0);
    size_t at = 0;
    for (Colour8 c : colours) {
        dac[at++] = uint8_t(c.red >> 2);
        dac[at++] = uint8_t(c.green >> 2);
        dac[at++] = uint8_t(c.blue >> 2);
    }
    return dac;
}

// A player's RGB from luma and chroma, BT.709 in studio range.
struct Rgb {
    double r, g, b;
};
Rgb to_rgb(double y, double cb, double cr)
{
    double l = (y - 16) * 255 / 219, u = (cb - 128) * 255 / 224, v = (cr - 128) * 255 / 224;
    return {l + 1.5748 * v, l - 0.1873 * u - 0.4681 * v, l + 1.8556 * u};
}

// Chroma interpolated back at pixel (x, y) as a player does it.
double interpolated(const Planes& p, int plane, int x, int y)
{
    auto neighbour = [](int at, int limit) {
        int i = at / 2;
        int next = at % 2 ? i + 1 : i - 1;
        return std::pair{i, next < 0 ? 0 : next >= limit ? limit - 1 : next};
    };
    auto [i, i2] = neighbour(x, p.size.width / 2);
    auto [j, j2] = neighbour(y, p.size.height / 2);
    return (9.0 * p.chroma(plane, i, j) + 3.0 * p.chroma(plane, i2, j) + 3.0 * p.chroma(plane, i, j2) +
            p.chroma(plane, i2, j2)) /
           16;
}

}  // namespace

TEST(Yuv420Frame, FlatColoursHaveTheirBt709StudioValues)
{
    struct Case {
        Colour8 colour;
        int y, cb, cr;
    } cases[] = {
        {{0, 0, 0}, 16, 128, 128},  {{255, 255, 255}, 235, 128, 128}, {{255, 0, 0}, 63, 102, 240},
        {{0, 255, 0}, 173, 42, 26}, {{0, 0, 255}, 32, 240, 118},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> screen(screen_bytes, 0);
        Planes p = convert({640, 400}, screen, palette({c.colour}));
        for (auto [x, y] : {std::pair{0, 0}, {639, 399}, {321, 17}}) {
            EXPECT_EQ(p.luma(x, y), c.y) << int(c.colour.red) << "," << int(c.colour.green) << ","
                                         << int(c.colour.blue);
        }
        EXPECT_EQ(p.chroma(0, 5, 7), c.cb);
        EXPECT_EQ(p.chroma(1, 319, 199), c.cr);
    }
}

// Red and blue screen pixels side by side, each a 4 x 4 block: every chroma
// sample lies in one pixel and has its colour; the inner pixels of a block
// get back their own chroma and keep their luma; at the edges the moved luma
// brings the colour a player shows nearer the screen's than the plain luma.
TEST(Yuv420Frame, EachChromaPairLiesInOnePixelAndTheLumaMakesUpForTheBlurAtItsEdges)
{
    const Colour8 red{255, 0, 0}, blue{0, 0, 255};
    std::vector<uint8_t> screen(screen_bytes);
    for (int i = 0; i < screen_bytes; ++i) screen[size_t(i)] = uint8_t((i % screen_width + i / screen_width) % 2);
    Planes p = convert({1280, 800}, screen, palette({red, blue}));
    Planes flat_red = convert({1280, 800}, std::vector<uint8_t>(screen_bytes, 0), palette({red, blue}));
    Planes flat_blue = convert({1280, 800}, std::vector<uint8_t>(screen_bytes, 1), palette({red, blue}));
    double moved_error = 0, plain_error = 0;
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) {
            bool is_red = (x / 4 + y / 4) % 2 == 0;
            const Planes& flat = is_red ? flat_red : flat_blue;
            const Colour8 want = is_red ? red : blue;
            EXPECT_EQ(p.chroma(0, x / 2, y / 2), flat.chroma(0, 0, 0));
            EXPECT_EQ(p.chroma(1, x / 2, y / 2), flat.chroma(1, 0, 0));
            bool inner = x % 4 == 1 || x % 4 == 2;
            inner = inner && (y % 4 == 1 || y % 4 == 2);
            if (inner) {
                EXPECT_EQ(p.luma(x, y), flat.luma(0, 0)) << x << "," << y;
                continue;
            }
            double cb = interpolated(p, 0, x, y), cr = interpolated(p, 1, x, y);
            auto error = [&](double luma) {
                Rgb shown = to_rgb(luma, cb, cr);
                return std::pow(shown.r - want.red, 2) + std::pow(shown.g - want.green, 2) +
                       std::pow(shown.b - want.blue, 2);
            };
            double moved = error(p.luma(x, y)), plain = error(flat.luma(0, 0));
            EXPECT_LE(moved, plain) << x << "," << y;
            moved_error += moved;
            plain_error += plain;
        }
    }
    EXPECT_LT(moved_error, plain_error);
}
