#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"
#include "tests/support/plain_then_fast.h"
#include "tests/support/test_host.h"

// Every fast path of the 3D code gives exactly the results of its plain
// version, on the show's clouds and on random inputs.

namespace {

class RenderFastPaths : public ::testing::Test {
protected:
    void SetUp() override { block = set_up_drawing(); }
    void TearDown() override { fast_paths_on = 1; }

    // The whole frame block, margins included.
    std::vector<uint8_t> frame_block() const { return std::vector<uint8_t>(block, block + frame_block_size); }
    // Fills margins and picture alike with values from 0 to limit - 1. With 256 each byte value
    // can occur, with 32 only 0 to 31.
    void fill_frame_block(uint32_t seed, uint32_t limit)
    {
        std::mt19937 random(seed);
        for (uint32_t i = 0; i < frame_block_size; ++i) block[i] = static_cast<uint8_t>(random() % limit);
    }

    // Start of the whole allocation; the global frame points into it.
    uint8_t* block = nullptr;
};

// Values at which two ways of rounding are likely to part: ties, both signs of zero, the limits of
// 16 and 32 bits, infinities and NaN, followed by 80000 random ones.
std::vector<double> awkward_values()
{
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                  32767.0, 32767.5, 32766.5, 32768.0, -32768.0, -32768.5, -32767.5, -32769.0,
                                  2147483647.0, 2147483647.5, 2147483646.5, 2147483648.0, -2147483648.0, -2147483648.5,
                                  -2147483647.5, 0x1p51, 0x1p51 + 0.5, -0x1p51 - 0.5, 0x1p51 - 0.5, 0x1p52, 0x1p52 + 1.0,
                                  0x1p63, -0x1p63, 1e300, -1e300, 4.9e-324, -4.9e-324, inf, -inf,
                                  // clang-format on
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> wide(-70000.0, 70000.0), huge(-5e9, 5e9);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(wide(random));
        values.push_back(huge(random));
        // Cutting to a whole number and adding one half gives an exact tie: 123.7 becomes 123.5
        // and -3.2 becomes -2.5.
        values.push_back(static_cast<double>(static_cast<int64_t>(wide(random))) + 0.5);  // ties
        uint64_t bits = random();
        double any;
        // Any 64 bits taken as a double, which spreads the values over all exponents and can also
        // give denormals and NaNs.
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    return values;
}

}  // namespace

TEST_F(RenderFastPaths, RoundingToNearestEven)
{
    for (double value : awkward_values()) {
        auto [plain, fast] = plain_then_fast([&] { return std::pair{round_to_int16(value), round_to_int32(value)}; });
        ASSERT_EQ(fast, plain) << value;
    }
}

TEST_F(RenderFastPaths, SquareSpritesAnywhereOfAnySize)
{
    // Sizes kept whole (up to 383) and walked row by row (above), placed
    // on, across and off every edge, onto frames of any byte values.
    std::mt19937 random(11);
    std::vector<uint8_t> texture(glow_texture, glow_texture + table_size);
    for (int round = 0; round < 3; ++round) {
        if (round == 2)
            for (uint32_t i = 0; i < table_size; ++i) glow_texture[i] = static_cast<uint8_t>(random());
        fill_frame_block(100 + static_cast<uint32_t>(round), round == 0 ? 32 : 256);
        const std::vector<uint8_t> start = frame_block();
        struct Sprite {
            int32_t x, y, size;
        };
        std::vector<Sprite> sprites;
        for (int i = 0; i < 400; ++i) {
            int32_t size = static_cast<int32_t>(random() % 420);
            if (i % 20 == 0) size = static_cast<int32_t>(random() % 70000) - 1000;
            if (i % 37 == 0) size = 1;
            const int32_t x = static_cast<int32_t>(random() % 800) - 400;
            const int32_t y = static_cast<int32_t>(random() % 600) - 300;
            sprites.push_back({x, y, size});
        }
        // Many small ones, as the clouds have, most wholly inside.
        for (int i = 0; i < 200; ++i) {
            const int32_t size = static_cast<int32_t>(random() % 40);
            sprites.push_back(
                {static_cast<int32_t>(random() % 340) - 10, static_cast<int32_t>(random() % 220) - 10, size});
        }
        sprites.push_back({-10, 5, 30});
        sprites.push_back({300, 180, 40});
        sprites.push_back({0, 0, 319});
        sprites.push_back({0, 0, 320});
        sprites.push_back({318, 198, 2});
        sprites.push_back({319, 0, 5});

        std::memcpy(block, start.data(), frame_block_size);
        for (const Sprite& s : sprites) draw_glow_sprite(s.x, s.y, s.size, s.size, frame, glow_texture);
        const std::vector<uint8_t> plain = frame_block();
        // With no size kept yet (prepared for another texture and then
        // this one, so that nothing is left over), with the copies made up
        // to the middle of a size, and with every size kept.
        glow_texture[0] ^= 1;
        prepare_glow_sprite_fast();
        glow_texture[0] ^= 1;
        prepare_glow_sprite_fast();
        for (uint32_t more : {0u, 1500000u, 0xFFFFFFFFu}) {
            const bool sizes_left = make_kept_glow_sprites(more);
            EXPECT_EQ(sizes_left, more != 0xFFFFFFFFu);
            std::memcpy(block, start.data(), frame_block_size);
            for (const Sprite& s : sprites) draw_glow_sprite_fast(s.x, s.y, s.size, s.size, frame, glow_texture);
            EXPECT_EQ(frame_block(), plain) << "round " << round << " after " << more;
        }
    }
    std::memcpy(glow_texture, texture.data(), table_size);
    prepare_glow_sprite_fast();
}

TEST_F(RenderFastPaths, SpritesOfAnyShapeFromAnyTextureOntoAnyImage)
{
    // The twins take the same arguments: besides the show's square sprites
    // from glow_texture onto frame, rectangles, another texture (of texels
    // above 31 too) and another image, whose bytes after it must stay.
    std::mt19937 random(17);
    make_kept_glow_sprites(0xFFFFFFFFu);
    std::vector<uint8_t> other_texture(table_size);
    for (uint8_t& texel : other_texture) texel = static_cast<uint8_t>(random());
    std::vector<uint8_t> image(screen_bytes + 64);
    struct Source {
        uint8_t* destination;
        const uint8_t* texture;
        bool square;
    };
    const Source sources[] = {{frame, glow_texture, false},
                              {image.data(), glow_texture, true},
                              {image.data(), other_texture.data(), true},
                              {image.data(), other_texture.data(), false}};
    for (const Source& source : sources) {
        std::vector<uint8_t> start(image.size());
        for (uint8_t& byte : start) byte = static_cast<uint8_t>(random() % 64);
        struct Sprite {
            int32_t x, y, width, height;
        };
        std::vector<Sprite> sprites;
        for (int i = 0; i < 500; ++i) {
            const int32_t width = static_cast<int32_t>(random() % 60) - 2;
            const int32_t height = source.square ? width : static_cast<int32_t>(random() % 60) - 2;
            sprites.push_back({static_cast<int32_t>(random() % 400) - 40, static_cast<int32_t>(random() % 260) - 30,
                               i % 50 == 0 ? width * 7 : width, i % 50 == 0 ? height * 7 : height});
        }
        // Positions and sizes at the ends of 32 bits.
        constexpr int32_t most = std::numeric_limits<int32_t>::max(), least = std::numeric_limits<int32_t>::min();
        for (const Sprite& s : {Sprite{most - 5, 10, 20, 20}, Sprite{10, most - 5, 20, 20}, Sprite{least, 10, 30, 30},
                                Sprite{10, least, 30, 30}, Sprite{-5, -5, most, source.square ? most : 3}})
            sprites.push_back(s);
        std::vector<uint8_t> results[2];
        for (bool fast : {false, true}) {
            fill_frame_block(9, 64);
            std::memcpy(image.data(), start.data(), image.size());
            for (const Sprite& s : sprites) {
                if (fast) draw_glow_sprite_fast(s.x, s.y, s.width, s.height, source.destination, source.texture);
                else draw_glow_sprite(s.x, s.y, s.width, s.height, source.destination, source.texture);
            }
            results[fast] = source.destination == frame ? frame_block() : image;
        }
        EXPECT_EQ(results[1], results[0]) << "onto the frame " << (source.destination == frame) << ", glow texture "
                                          << (source.texture == glow_texture) << ", square " << source.square;
    }
}

TEST_F(RenderFastPaths, KeptSpritesFollowTheTextureToWhereItMoves)
{
    // The same texels at another address: the copies serve the new place,
    // and the old one, written over, is walked like any other texture.
    make_kept_glow_sprites(0xFFFFFFFFu);
    uint8_t* const first_place = glow_texture;
    std::vector<uint8_t> second_place(glow_texture, glow_texture + table_size);
    glow_texture = second_place.data();
    prepare_glow_sprite_fast();
    std::vector<uint8_t> texels_before(first_place, first_place + table_size);
    std::mt19937 random(29);
    for (uint32_t i = 0; i < table_size; ++i) first_place[i] = static_cast<uint8_t>(random() % 64);
    for (const uint8_t* texture : {first_place, glow_texture}) {
        std::vector<uint8_t> results[2];
        for (bool fast : {false, true}) {
            fill_frame_block(13, 64);
            for (int32_t size : {7, 16, 30, 64, 100}) {
                if (fast) draw_glow_sprite_fast(40, 30, size, size, frame, texture);
                else draw_glow_sprite(40, 30, size, size, frame, texture);
            }
            results[fast] = frame_block();
        }
        EXPECT_EQ(results[1], results[0]) << "the texture's new place " << (texture == glow_texture);
    }
    std::memcpy(first_place, texels_before.data(), table_size);
    glow_texture = first_place;
    prepare_glow_sprite_fast();
}

TEST_F(RenderFastPaths, CloudsInTheirScenesAndAfterTheTextureChanges)
{
    struct Pose {
        uint8_t* cloud;
        float amplitude, offset;
        int32_t stride;
        float distance;
    };
    const Pose poses[] = {{cloud_a, 25.0f, 34.0f, 1, 500.0f},   {cloud_b, 70.0f, 100.0f, 1, 500.0f},
                          {cloud_b, 180.0f, 200.0f, 2, 500.0f}, {cloud_b, 180.0f, 200.0f, 1, 300.0f},
                          {cloud_c, 10.0f, 20.0f, 1, 420.0f},   {cloud_d, 10.0f, 20.0f, 1, 420.0f}};
    std::mt19937 random(3);
    std::vector<uint8_t> texture(glow_texture, glow_texture + table_size);
    for (int tick = 0; tick < 40; ++tick) {
        if (tick == 30) {
            for (uint32_t i = 0; i < table_size; ++i) glow_texture[i] = static_cast<uint8_t>(random() % 40);
            prepare_glow_sprite_fast();
        }
        for (const Pose& pose : poses) {
            uint8_t* cloud = pose.cloud;
            set_object_field<int16_t>(cloud, offsetof(Object3D, first_angle), static_cast<int16_t>(random()));
            set_object_field<int16_t>(cloud, offsetof(Object3D, second_angle), static_cast<int16_t>(random()));
            set_object_field<int16_t>(cloud, offsetof(Object3D, third_angle), static_cast<int16_t>(random()));
            set_object_field<float>(cloud, offsetof(Object3D, position_z), pose.distance);
            uint32_t phase = static_cast<uint32_t>(tick) * 128u;
            wobble_sprite_sizes(cloud, phase, pose.amplitude, pose.offset, pose.stride);
            fill_frame_block(static_cast<uint32_t>(tick), tick % 2 == 0 ? 32 : 128);
            const std::vector<uint8_t> start = frame_block();
            auto [plain, fast] = plain_then_fast([&] {
                std::memcpy(block, start.data(), frame_block_size);
                draw_glow_object(cloud);
                return frame_block();
            });
            ASSERT_EQ(fast, plain) << "tick " << tick;
        }
    }
    std::memcpy(glow_texture, texture.data(), table_size);
    prepare_glow_sprite_fast();
}

namespace {

// An object of `vertices` random vertices and `faces` faces whose corner
// references are mostly proper (index times 8) and sometimes not: pointing
// into the middle of a record, or past the vertex array.
std::vector<uint8_t> random_solid(uint32_t seed, int32_t vertices, int32_t faces)
{
    std::mt19937 random(seed);
    // One block holds the object's header, then the vertices, then the faces. It starts at zero,
    // so fields not set below are zero in every solid.
    std::vector<uint8_t> o(sizeof(Object3D) + sizeof(Vertex3D) * vertices + sizeof(Face3D) * faces, 0);
    set_object_field<float>(o.data(), offsetof(Object3D, position_z), 600.0f + static_cast<float>(random() % 1500));
    set_object_field<int16_t>(o.data(), offsetof(Object3D, first_angle), static_cast<int16_t>(random()));
    set_object_field<int16_t>(o.data(), offsetof(Object3D, second_angle), static_cast<int16_t>(random()));
    set_object_field<int32_t>(o.data(), offsetof(Object3D, vertex_count), vertices);
    set_object_field<int32_t>(o.data(), offsetof(Object3D, face_count), faces);
    for (int32_t i = 0; i < vertices; ++i) {
        uint8_t* v = vertex_record(o.data(), i);
        for (size_t field : {offsetof(Vertex3D, model_x), offsetof(Vertex3D, model_y), offsetof(Vertex3D, model_z)})
            set_object_field<int32_t>(v, field, static_cast<int32_t>(random() % 1400) - 700);
    }
    // The record after the last vertex is where the faces begin.
    uint8_t* face = vertex_record(o.data(), vertices);
    for (int32_t f = 0; f < faces; ++f, face += sizeof(Face3D)) {
        for (size_t field : {offsetof(Face3D, vertex_a), offsetof(Face3D, vertex_b), offsetof(Face3D, vertex_c)}) {
            // With 70 vertices the proper references are 0, 8 and so on up to 552. About one in 40
            // is then replaced by any number below 560, which is seldom a multiple of 8, and about
            // one in 80 by a number from 560 to 575, just past the last vertex. The largest solid
            // has 220 vertices, so these numbers fit easily in 16 bits.
            uint16_t reference = static_cast<uint16_t>(8 * (random() % vertices));
            if (random() % 40 == 0) reference = static_cast<uint16_t>(random() % (8 * vertices));
            if (random() % 80 == 0) reference = static_cast<uint16_t>(8 * vertices + random() % 16);
            set_object_field<uint16_t>(face, field, reference);
        }
        for (size_t field : {offsetof(Face3D, normal_x), offsetof(Face3D, normal_y), offsetof(Face3D, normal_z)})
            set_object_field<int16_t>(face, field, static_cast<int16_t>(random() % 511) - 255);
    }
    return o;
}

}  // namespace

TEST_F(RenderFastPaths, SolidObjectsInAnyPoseAndWithOddReferences)
{
    zbuffer = reinterpret_cast<int32_t*>(mem_alloc(zbuffer_block_size));
    small_frame = mem_alloc(small_frame_block_size);
    std::mt19937 random(23);
    std::vector<std::vector<uint8_t>> solids;
    for (uint32_t seed = 1; seed <= 6; ++seed) solids.push_back(random_solid(seed, 40 + 30 * seed, 300));
    for (int round = 0; round < 16; ++round) {
        const bool show_object = round < 8;
        uint8_t* object = show_object ? poly_object : solids[static_cast<size_t>(round) % solids.size()].data();
        if (show_object) {
            set_object_field<int16_t>(object, offsetof(Object3D, first_angle), static_cast<int16_t>(random()));
            set_object_field<int16_t>(object, offsetof(Object3D, third_angle), static_cast<int16_t>(random()));
            set_object_field<float>(object, offsetof(Object3D, position_z),
                                    700.0f + static_cast<float>(random() % 1500));
        }
        view_width = round % 2 ? 160 : 320;
        view_height = round % 2 ? 100 : 200;
        auto [plain, fast] = plain_then_fast([&] {
            for (uint32_t i = 0; i < 64000; ++i) zbuffer[i] = 0x4E200000;
            std::memset(small_frame, 0, 64000);
            face_colour = 77;
            draw_poly_object(object);
            std::vector<uint8_t> result(64000 + 4 * 64000 + 1);
            std::memcpy(result.data(), small_frame, 64000);
            std::memcpy(result.data() + 64000, zbuffer, 4 * 64000);
            result.back() = face_colour;
            return result;
        });
        EXPECT_EQ(fast, plain) << "round " << round;
    }
}

namespace {

struct Viewport {
    int32_t width, height;
};

// The viewport's pixels and depths after filling every three corners as a
// triangle twice, the second time in another colour over depths equal to
// its own, from the given start.
std::vector<uint8_t> filled_triangles(const std::vector<PolygonVertex>& corners, const std::vector<uint8_t>& pixels,
                                      const std::vector<int32_t>& depths)
{
    std::memcpy(zbuffer, depths.data(), 4 * depths.size());
    std::memcpy(small_frame, pixels.data(), pixels.size());
    for (size_t t = 0; t + 2 < corners.size(); t += 3)
        for (uint8_t colour : {uint8_t(t), uint8_t(t + 1)}) {
            face_colour = colour;
            fill_polygon(corners[t], corners[t + 1], corners[t + 2]);
        }
    std::vector<uint8_t> result(small_frame, small_frame + pixels.size());
    const uint8_t* depth_bytes = reinterpret_cast<const uint8_t*>(zbuffer);
    result.insert(result.end(), depth_bytes, depth_bytes + 4 * depths.size());
    return result;
}

}  // namespace

TEST_F(RenderFastPaths, TrianglesOverAnyDepthsInAnyViewport)
{
    // Triangles of every size, inside, across and outside the viewport, at
    // depths near the buffer's (so that the test passes and fails inside a
    // row), at any depth (whose steps wrap), over random pixels and depths.
    zbuffer = reinterpret_cast<int32_t*>(mem_alloc(zbuffer_block_size));
    small_frame = mem_alloc(small_frame_block_size);
    const Viewport viewports[] = {{320, 200}, {160, 100}, {37, 23}, {5, 300}};
    std::mt19937 random(61);
    for (const Viewport& viewport : viewports) {
        view_width = viewport.width;
        view_height = viewport.height;
        const int32_t entries = viewport.width * viewport.height;
        for (int round = 0; round < 12; ++round) {
            const bool wild = round % 3 == 2;
            std::vector<int32_t> start_depths(static_cast<size_t>(entries));
            for (int32_t& depth : start_depths)
                depth = wild ? static_cast<int32_t>(random()) : 0x1000000 + static_cast<int32_t>(random() % 0x400000);
            std::vector<uint8_t> start_pixels(static_cast<size_t>(entries));
            for (uint8_t& pixel : start_pixels) pixel = static_cast<uint8_t>(random());
            std::vector<PolygonVertex> corners(3 * 200);
            const int32_t reach = round % 4 == 0 ? 2000 : (round % 4 == 1 ? 40 : 400);
            for (PolygonVertex& corner : corners) {
                corner.x = static_cast<int16_t>(static_cast<int32_t>(random() % (2 * reach + 1)) - reach / 2);
                corner.y = static_cast<int16_t>(static_cast<int32_t>(random() % (2 * reach + 1)) - reach / 2);
                corner.depth =
                    wild ? static_cast<int32_t>(random()) : 0x1000000 + static_cast<int32_t>(random() % 0x400000);
            }
            auto [plain, fast] = plain_then_fast([&] { return filled_triangles(corners, start_pixels, start_depths); });
            ASSERT_EQ(fast, plain) << viewport.width << " x " << viewport.height << ", round " << round;
        }
    }
    view_width = 320;
    view_height = 200;
}

TEST_F(RenderFastPaths, TrianglesAtTheViewportsEdgesAndOfWrappingSize)
{
    // The fast path leaves out triangles that fill no pixel: those just
    // off each edge of the viewport and those that touch it by a pixel,
    // and corners 32,767, 32,768 and more apart, whose 16-bit differences
    // wrap and whose walks can then reach the viewport from anywhere.
    zbuffer = reinterpret_cast<int32_t*>(mem_alloc(zbuffer_block_size));
    small_frame = mem_alloc(small_frame_block_size);
    const Viewport viewports[] = {{320, 200}, {160, 100}, {37, 23}, {1, 1}};
    std::mt19937 random(67);
    auto near = [&](int32_t at, int32_t spread) {
        return static_cast<int16_t>(at + static_cast<int32_t>(random() % (2 * spread + 1)) - spread);
    };
    for (const Viewport& viewport : viewports) {
        view_width = viewport.width;
        view_height = viewport.height;
        const int32_t entries = viewport.width * viewport.height;
        std::vector<int32_t> start_depths(static_cast<size_t>(entries));
        for (int32_t& depth : start_depths) depth = static_cast<int32_t>(random());
        std::vector<uint8_t> start_pixels(static_cast<size_t>(entries));
        for (uint8_t& pixel : start_pixels) pixel = static_cast<uint8_t>(random());
        std::vector<PolygonVertex> corners;
        auto corner = [&](int32_t x, int32_t y) {
            corners.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int32_t>(random())});
        };
        // Near a corner or an edge of the viewport, a few pixels either side.
        const int32_t edges_x[] = {0, viewport.width / 2, viewport.width};
        const int32_t edges_y[] = {0, viewport.height / 2, viewport.height};
        for (int i = 0; i < 3000; ++i) {
            const int32_t ex = edges_x[random() % 3], ey = edges_y[random() % 3];
            const int32_t spread = i % 2 ? 3 : 12;
            for (int k = 0; k < 3; ++k) corner(near(ex, spread), near(ey, spread));
        }
        // Corners anywhere in 16 bits, and corners set apart by about 32,768
        // across the columns or the rows, all left of, right of, above or
        // below the viewport, or reaching across it.
        for (int i = 0; i < 3000; ++i) corner(static_cast<int16_t>(random()), static_cast<int16_t>(random()));
        for (int32_t apart : {32766, 32767, 32768, 32769, 40000, 65535})
            for (int32_t from : {-32768, -32767, viewport.width - apart, viewport.width, -apart / 2})
                for (int i = 0; i < 60; ++i) {
                    const int32_t y = near(viewport.height / 2, viewport.height);
                    corner(from, y);
                    corner(from + apart, near(y, 40));
                    corner(from + static_cast<int32_t>(random() % (apart + 1)), near(y, 40));
                    corner(near(viewport.width / 2, viewport.width), from);
                    corner(near(viewport.width / 2, 60), from + apart);
                    corner(near(viewport.width / 2, 60), from + static_cast<int32_t>(random() % (apart + 1)));
                }
        // A few triangles at a time, so that a pixel one of them fills is
        // seldom filled over by a nearer one.
        constexpr size_t batch = 3 * 8;
        const std::vector<uint8_t> unfilled = filled_triangles({}, start_pixels, start_depths);
        size_t batches_filling = 0;
        for (size_t first = 0; first < corners.size(); first += batch) {
            const std::vector<PolygonVertex> some(
                corners.begin() + static_cast<std::ptrdiff_t>(first),
                corners.begin() + static_cast<std::ptrdiff_t>(std::min(first + batch, corners.size())));
            auto [plain, fast] = plain_then_fast([&] { return filled_triangles(some, start_pixels, start_depths); });
            ASSERT_EQ(fast, plain) << viewport.width << " x " << viewport.height << ", corner " << first;
            batches_filling += plain != unfilled;
        }
        EXPECT_GT(batches_filling, 0u) << "nothing was filled";
    }
    view_width = 320;
    view_height = 200;
}

TEST_F(RenderFastPaths, SpritesAtTheEdgesOfTheDepthTest)
{
    // One vertex straight ahead at each depth, drawn or not alike.
    // clang-format off
    const float depths[] = {255.0f, 255.49998f, 255.5f, 255.50002f, 256.0f, 1e9f, 2147483520.0f, 2147483648.0f,
                            4e9f, -1.0f, 0.0f, std::numeric_limits<float>::infinity(),
                            // clang-format on
                            std::numeric_limits<float>::quiet_NaN()};
    for (float depth : depths) {
        std::vector<uint8_t> o(sizeof(Object3D) + sizeof(Vertex3D), 0);
        set_object_field<float>(o.data(), offsetof(Object3D, position_z), depth);
        set_object_field<int32_t>(o.data(), offsetof(Object3D, vertex_count), 1);
        set_object_field<int16_t>(vertex_record(o.data(), 0), offsetof(Vertex3D, sprite_size), 40);
        auto [plain, fast] = plain_then_fast([&] {
            std::memset(block, 0, frame_block_size);
            draw_glow_object(o.data());
            return frame_block();
        });
        EXPECT_EQ(fast, plain) << depth;
    }
}

TEST_F(RenderFastPaths, VertexTransformOfAnyRecordsUnderAnyMatrix)
{
    // Records of random bytes (any model coordinates and sprite sizes) under
    // matrices of ordinary, huge, tiny and arbitrary floats, infinities and
    // NaNs, into viewports of odd and negative sizes: every output field and
    // every byte around them alike.
    std::mt19937 random(41);
    // clang-format off
    const float special[] = {0.0f, -0.0f, 1e-30f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 1e-45f};
    // clang-format on
    const int32_t widths[] = {320, 160, 321, -7, 0, 65535};
    constexpr int32_t count = 300;
    std::vector<uint8_t> object(sizeof(Object3D) + sizeof(Vertex3D) * count + 8);
    // The last rounds put NaNs of random payloads and signs in about half
    // the elements. Which of two NaNs a sum keeps is the compiler's choice
    // of operand order, in the plain loop as in the fast ones (builds with
    // other options choose otherwise), and nothing reads a NaN's payload:
    // every NaN rounds to -32768 or -2^31 and fails every comparison alike.
    // So there a NaN camera coordinate matches any NaN, and every other
    // byte is compared as it stands.
    auto any_nan_alike = [](std::vector<uint8_t>& records) {
        for (int32_t i = 0; i < count; ++i)
            for (size_t field :
                 {offsetof(Vertex3D, camera_x), offsetof(Vertex3D, camera_y), offsetof(Vertex3D, camera_z)})
                if (std::isnan(object_field<float>(vertex_record(records.data(), i), field)))
                    set_object_field<float>(vertex_record(records.data(), i), field,
                                            std::numeric_limits<float>::quiet_NaN());
    };
    for (int round = 0; round < 90; ++round) {
        for (uint8_t& byte : object) byte = static_cast<uint8_t>(random());
        if (round % 3 == 0)
            for (int32_t i = 0; i < count; ++i)
                for (size_t field :
                     {offsetof(Vertex3D, model_x), offsetof(Vertex3D, model_y), offsetof(Vertex3D, model_z)}) {
                    const int32_t coordinate = static_cast<int32_t>(random() % 2000) - 1000;
                    set_object_field<int32_t>(vertex_record(object.data(), i), field, coordinate);
                }
        Matrix4 matrix;
        for (float& element : matrix.m) {
            const uint32_t kind = random() % 8;
            if (kind < 5) {
                const float unit = static_cast<float>(static_cast<int32_t>(random() % 20001) - 10000) / 10000.0f;
                element = unit * (kind == 4 ? 1e6f : 1.0f);
            } else if (kind == 5) element = special[random() % std::size(special)];
            else {
                const uint32_t bits = static_cast<uint32_t>(random());
                std::memcpy(&element, &bits, sizeof element);
            }
        }
        if (round % 3 == 0) matrix.m[14] = 300.0f + static_cast<float>(random() % 2000);
        if (round >= 60)
            for (float& element : matrix.m)
                if (random() % 2) {
                    const uint32_t bits = 0x7F800001u | (static_cast<uint32_t>(random()) & 0x807FFFFFu);
                    std::memcpy(&element, &bits, sizeof element);
                }
        view_width = widths[static_cast<size_t>(round) % std::size(widths)];
        view_height = widths[static_cast<size_t>(round / 6) % std::size(widths)] / 2;
        auto [plain, fast] = plain_then_fast([&] {
            std::vector<uint8_t> copy = object;
            transform_vertices(copy.data(), count, matrix);
            if (round >= 60) any_nan_alike(copy);
            return copy;
        });
        ASSERT_EQ(fast, plain) << "round " << round;
    }
    view_width = 320;
    view_height = 200;
}
