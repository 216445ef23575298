/*
 * Checks draw_poly_object from record to picture: a test builds or loads an object record, draws
 * it, then reads the frame, the depth buffer, face_colour or the projected vertices. A built
 * record is one byte block with header, vertices and faces in that order. Drawing takes its
 * targets and size from the globals small_frame, zbuffer, view_width and view_height, so the
 * fixture sets them, and the sine table, first. Loops call SetUp again where a case needs a blank
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "render3d/render3d.h"
#include "tests/support/test_host.h"

namespace {

// 20000 in 16.16 fixed point (20000 * 65536), the value of an empty depth cell; anything farther
// fails the depth test.
constexpr int32_t far_depth = 0x4E200000;

struct ModelPoint {
    int32_t x, y, z;
};

struct FaceSpec {
    uint16_t a, b, c;  // vertex indices
    int16_t normal_x, normal_y, normal_z;
};

// An object record with angles 0 at (0, 0, distance): camera = model + (0, 0, distance).
std::vector<uint8_t> make_object(float distance, const std::vector<ModelPoint>& points,
                                 const std::vector<FaceSpec>& faces)
{
    std::vector<uint8_t> record(sizeof(Object3D) + sizeof(Vertex3D) * points.size() + sizeof(Face3D) * faces.size());
    uint8_t* o = record.data();
    set_object_field<float>(o, offsetof(Object3D, position_z), distance);
    set_object_field<int32_t>(o, offsetof(Object3D, vertex_count), static_cast<int32_t>(points.size()));
    set_object_field<int32_t>(o, offsetof(Object3D, face_count), static_cast<int32_t>(faces.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t* v = vertex_record(o, static_cast<int32_t>(i));
        set_object_field<int32_t>(v, offsetof(Vertex3D, model_x), points[i].x);
        set_object_field<int32_t>(v, offsetof(Vertex3D, model_y), points[i].y);
        set_object_field<int32_t>(v, offsetof(Vertex3D, model_z), points[i].z);
        set_object_field<int16_t>(v, offsetof(Vertex3D, sprite_size), 26);
    }
    // Faces start right after the last vertex, so the record one past the end is the first face.
    uint8_t* f = vertex_record(o, static_cast<int32_t>(points.size()));
    for (const FaceSpec& s : faces) {
        // A face stores each corner as index * 8, so index 2 is written as 16, and 8191 is the
        // highest index that fits.
        set_object_field<uint16_t>(f, offsetof(Face3D, vertex_a), static_cast<uint16_t>(s.a * 8));
        set_object_field<uint16_t>(f, offsetof(Face3D, vertex_b), static_cast<uint16_t>(s.b * 8));
        set_object_field<uint16_t>(f, offsetof(Face3D, vertex_c), static_cast<uint16_t>(s.c * 8));
        set_object_field<int16_t>(f, offsetof(Face3D, normal_x), s.normal_x);
        set_object_field<int16_t>(f, offsetof(Face3D, normal_y), s.normal_y);
        set_object_field<int16_t>(f, offsetof(Face3D, normal_z), s.normal_z);
        f += sizeof(Face3D);
    }
    return record;
}

// At distance 512 the corners land at (160, 100), (160, 110) and (170, 100):
// anticlockwise on screen, so the face is seen from the front.
const std::vector<ModelPoint> corner_points = {{0, 0, 0}, {0, 20, 0}, {20, 0, 0}};

class PolyObject : public ::testing::Test {
protected:
    // Also called inside loops to blank both buffers; the globals point into the vectors, so they
    // are set after the assigns.
    void SetUp() override
    {
        build_sine_table();
        pixels.assign(64000, 0);
        depths.assign(64000, far_depth);
        small_frame = pixels.data();
        zbuffer = depths.data();
        view_width = 320;
        view_height = 200;
    }
    // The vectors die with the fixture, so the globals must not keep pointing into them.
    void TearDown() override
    {
        small_frame = nullptr;
        zbuffer = nullptr;
    }
    // Colour 0 equals the background, so a face shaded 0 counts as undrawn; the visibility tests
    // use normal z -255, which shades to 31.
    int drawn_pixels() const
    {
        int count = 0;
        for (uint8_t p : pixels) count += p != 0;
        return count;
    }
    uint8_t pixel_at(int32_t x, int32_t y) const { return pixels[y * view_width + x]; }

    std::vector<uint8_t> pixels;
    std::vector<int32_t> depths;
};

}  // namespace

TEST_F(PolyObject, ShadeIsTheRotatedNormalDepthOverEightClamped)
{
    struct Case {
        int16_t normal_z;
        uint8_t colour;
    };
    // A normal towards the viewer has negative z: 247 / 8 = 30.875 drops to 30, 7 / 8 drops to 0,
    // and positive z clamps to 0.
    const Case cases[] = {{-255, 31}, {-248, 31}, {-247, 30}, {-8, 1}, {-7, 0}, {0, 0}, {7, 0}, {255, 0}};
    for (const Case& c : cases) {
        SetUp();
        std::vector<uint8_t> object = make_object(512.0f, corner_points, {{0, 1, 2, 0, 0, c.normal_z}});
        draw_poly_object(object.data());
        EXPECT_EQ(face_colour, c.colour) << "normal z " << c.normal_z;
        EXPECT_EQ(pixel_at(161, 101), c.colour) << "normal z " << c.normal_z;
    }
}

TEST_F(PolyObject, ShadeReadsTheNormalThroughTheRotation)
{
    // A quarter turn about y brings model x to the depth axis; a quarter turn
    // about x brings model y to minus the depth axis.
    struct Case {
        size_t angle;
        int16_t nx, ny, nz;
        uint8_t colour;
    };
    const Case cases[] = {
        {offsetof(Object3D, second_angle), -255, 0, 0, 31},
        {offsetof(Object3D, second_angle), 0, 0, -255, 0},
        {offsetof(Object3D, first_angle), 0, 255, 0, 31},
        {offsetof(Object3D, first_angle), 0, -120, 0, 0},
    };
    // The corners turn with the normal, which leaves this face edge-on, so face_colour is checked
    // instead of a pixel: the shade is set even when nothing is drawn. Expected colours alternate
    // between 31 and 0, so a value left from the case before would fail.
    for (const Case& c : cases) {
        std::vector<uint8_t> object = make_object(512.0f, corner_points, {{0, 1, 2, c.nx, c.ny, c.nz}});
        set_object_field<int16_t>(object.data(), c.angle, 1024);
        draw_poly_object(object.data());
        EXPECT_EQ(face_colour, c.colour) << c.nx << ", " << c.ny << ", " << c.nz;
    }
}

TEST_F(PolyObject, NearTestLooksAtTheFirstCornerOnly)
{
    // The other two corners sit 100 units nearer than the first; `spread`
    // keeps the face some pixels wide at its distance.
    struct Case {
        float distance;
        int32_t spread;
        bool drawn;
    };
    // The first corner must lie above 256 and below 32768, both ends excluded. The second and
    // third rows use the nearest floats inside those limits. At the far end a spread of 2560 is
    // about 2560 * 256 / 32768 = 20 pixels.
    const Case cases[] = {
        {256.0f, 20, false},
        {std::nextafter(256.0f, 1000.0f), 20, true},
        {32767.998046875f, 2560, true},
        {32768.0f, 2560, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Beyond depth 20000 only an emptier depth buffer lets the face through.
        depths.assign(64000, INT32_MAX);
        const std::vector<ModelPoint> points = {{0, 0, 0}, {0, c.spread, -100}, {c.spread, 0, -100}};
        std::vector<uint8_t> object = make_object(c.distance, points, {{0, 1, 2, 0, 0, -255}});
        draw_poly_object(object.data());
        EXPECT_EQ(drawn_pixels() > 0, c.drawn) << "first corner at depth " << c.distance;
    }
}

TEST_F(PolyObject, FacesTurnedAwayOrEdgeOnAreNotDrawn)
{
    struct Case {
        const char* name;
        std::vector<ModelPoint> points;
        bool drawn;
    };
    // Screen y grows downwards. Swapping the last two corners reverses the turn, and points on one
    // line enclose no area. The visible turn is the opposite of the one fill_polygon fills in the
    // rasterizer tests.
    const Case cases[] = {
        {"anticlockwise on screen", corner_points, true},
        {"clockwise on screen", {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}}, false},
        {"corners on one line", {{0, 0, 0}, {10, 10, 0}, {20, 20, 0}}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<uint8_t> object = make_object(512.0f, c.points, {{0, 1, 2, 0, 0, -255}});
        draw_poly_object(object.data());
        EXPECT_EQ(drawn_pixels() > 0, c.drawn) << c.name;
    }
}

TEST_F(PolyObject, LargeFacesKeepTheirSideWhereSixteenBitsWouldWrap)
{
    // Legs of 2,048 pixels: the cross product is -2^22, which 16 bits would
    // read as 0, an edge-on face.
    const std::vector<ModelPoint> front = {{-1000, -1000, 0}, {-1000, 3096, 0}, {3096, -1000, 0}};
    const std::vector<ModelPoint> back = {{-1000, -1000, 0}, {3096, -1000, 0}, {-1000, 3096, 0}};
    std::vector<uint8_t> object = make_object(512.0f, back, {{0, 1, 2, 0, 0, -255}});
    draw_poly_object(object.data());
    EXPECT_EQ(drawn_pixels(), 0);
    object = make_object(512.0f, front, {{0, 1, 2, 0, 0, -255}});
    draw_poly_object(object.data());
    // The front corners project to (-340, -400), (-340, 1648) and (1708, -400). The long edge
    // follows x + y = 1308, and the bottom right pixel (319, 199) sums to only 518, so the whole
    // frame is covered.
    EXPECT_EQ(drawn_pixels(), 64000);
}

TEST_F(PolyObject, LaterFaceWinsAtEqualDepth)
{
    // The shades are 80 / 8 = 10, 160 / 8 = 20 and 240 / 8 = 30. The third face starts from
    // another corner but keeps the same turn, so it stays visible.
    std::vector<uint8_t> object =
        make_object(512.0f, corner_points, {{0, 1, 2, 0, 0, -80}, {0, 1, 2, 0, 0, -160}, {1, 2, 0, 0, 0, -240}});
    draw_poly_object(object.data());
    EXPECT_EQ(pixel_at(161, 101), 30);
    // Without the third face, the second one's colour stays.
    set_object_field<int32_t>(object.data(), offsetof(Object3D, face_count), 2);
    SetUp();
    draw_poly_object(object.data());
    EXPECT_EQ(pixel_at(161, 101), 20);
}

TEST_F(PolyObject, EmptyPartsDrawNothing)
{
    std::vector<uint8_t> object = make_object(512.0f, corner_points, {{0, 1, 2, 0, 0, -255}});
    // face_count stays 1, so the empty vertex list alone has to stop the drawing.
    set_object_field<int32_t>(object.data(), offsetof(Object3D, vertex_count), 0);
    draw_poly_object(object.data());
    EXPECT_EQ(drawn_pixels(), 0);

    // Vertices but no faces: only the projection is written.
    object = make_object(512.0f, corner_points, {});
    draw_poly_object(object.data());
    EXPECT_EQ(drawn_pixels(), 0);
    // Both offsets are 20 * 256 / 512 = 10 pixels from the centre (160, 100).
    EXPECT_EQ(object_field<int16_t>(vertex_record(object.data(), 2), offsetof(Vertex3D, screen_x)), 170);
    EXPECT_EQ(object_field<int16_t>(vertex_record(object.data(), 1), offsetof(Vertex3D, screen_y)), 110);
}

TEST_F(PolyObject, FaceReferencingPastTheVerticesIsLeftOut)
{
    // Three vertices allow indices 0 to 2; a vertex 3 would overlap the first face's bytes. Only
    // the bad face is dropped: the next one still draws, with shade 128 / 8 = 16.
    std::vector<uint8_t> object = make_object(512.0f, corner_points, {{0, 1, 3, 0, 0, -255}, {0, 1, 2, 0, 0, -128}});
    draw_poly_object(object.data());
    EXPECT_EQ(pixel_at(161, 101), 16);
}

TEST_F(PolyObject, SmallViewportShowsTheCentreAtTheSameScale)
{
    load_show_assets();
    set_object_field<int16_t>(poly_object, offsetof(Object3D, first_angle), 300);
    set_object_field<int16_t>(poly_object, offsetof(Object3D, third_angle), -200);
    set_object_field<float>(poly_object, offsetof(Object3D, position_z), 1200.0f);
    draw_poly_object(poly_object);
    const std::vector<uint8_t> full_pixels = pixels;
    const std::vector<int32_t> full_depths = depths;
    // Two blank pictures would match trivially, so the full view must show something first.
    ASSERT_GT(drawn_pixels(), 1000);

    SetUp();
    view_width = 160;
    view_height = 100;
    draw_poly_object(poly_object);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            // Rows are view_width cells apart, so the small picture has a stride of 160. Its top
            // left corner is ((320 - 160) / 2, (200 - 100) / 2) = (80, 50) in the full one.
            ASSERT_EQ(pixels[y * 160 + x], full_pixels[(y + 50) * 320 + x + 80]) << x << ", " << y;
            ASSERT_EQ(depths[y * 160 + x], full_depths[(y + 50) * 320 + x + 80]) << x << ", " << y;
        }
    // TearDown in this fixture leaves the view size alone, so it is put back here.
    view_width = 320;
    view_height = 200;
}
