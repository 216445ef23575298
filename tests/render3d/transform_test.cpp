/*
 * Checks the step from model space to the screen: build_object_matrix turns an object's angles and
 * position into a matrix, and transform_vertex writes a vertex's camera and screen values back
 * into its record. Tests build a record with one vertex, pass it through project() and compare the
 * fields read back, or take the matrix alone from matrix_of(). The sine table must be built first,
 * and the viewport size sets the screen centre. Later tests pin down rounding, zero and negative
 * depth, and results that overflow 16 bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "render3d/render3d.h"

namespace {

struct Angles {
    int16_t first, second, third;
};

// An object record of one vertex, laid out as in the blob: the vertex at
// offset 26, so its 32-bit fields are misaligned.
struct OneVertexObject {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(sizeof(Object3D) + sizeof(Vertex3D) + 2, 0);
    // The address is taken from the vector on each call, so it stays right after the struct is
    // copied or moved.
    uint8_t* object() { return bytes.data(); }
    uint8_t* vertex() { return vertex_record(object(), 0); }
};

OneVertexObject make_object(Angles a, float px, float py, float pz, int32_t mx, int32_t my, int32_t mz,
                            int16_t sprite_size = 26)
{
    OneVertexObject o;
    set_object_field<float>(o.object(), offsetof(Object3D, position_x), px);
    set_object_field<float>(o.object(), offsetof(Object3D, position_y), py);
    set_object_field<float>(o.object(), offsetof(Object3D, position_z), pz);
    set_object_field<int16_t>(o.object(), offsetof(Object3D, first_angle), a.first);
    set_object_field<int16_t>(o.object(), offsetof(Object3D, second_angle), a.second);
    set_object_field<int16_t>(o.object(), offsetof(Object3D, third_angle), a.third);
    set_object_field<int32_t>(o.object(), offsetof(Object3D, vertex_count), 1);
    set_object_field<int32_t>(o.vertex(), offsetof(Vertex3D, model_x), mx);
    set_object_field<int32_t>(o.vertex(), offsetof(Vertex3D, model_y), my);
    set_object_field<int32_t>(o.vertex(), offsetof(Vertex3D, model_z), mz);
    set_object_field<int16_t>(o.vertex(), offsetof(Vertex3D, sprite_size), sprite_size);
    return o;
}

struct Projected {
    int16_t screen_x, screen_y, screen_size;
    float camera_x, camera_y, camera_z;
};

// Writes its results into the record of o, then copies them out; fields are read by offset because
// the record is not aligned for direct access.
Projected project(OneVertexObject& o)
{
    Matrix4 matrix;
    build_object_matrix(o.object(), matrix);
    transform_vertex(o.vertex(), matrix);
    const uint8_t* v = o.vertex();
    return {object_field<int16_t>(v, offsetof(Vertex3D, screen_x)),
            object_field<int16_t>(v, offsetof(Vertex3D, screen_y)),
            object_field<int16_t>(v, offsetof(Vertex3D, screen_size)),
            object_field<float>(v, offsetof(Vertex3D, camera_x)),
            object_field<float>(v, offsetof(Vertex3D, camera_y)),
            object_field<float>(v, offsetof(Vertex3D, camera_z))};
}

class Transform : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_sine_table();
        view_width = 320;
        view_height = 200;
    }
};

// The position is non-zero and exact in float, so its matrix entries can be compared with plain
// equality.
Matrix4 matrix_of(Angles a)
{
    OneVertexObject o = make_object(a, 1.5f, -2.5f, 700.0f, 0, 0, 0);
    Matrix4 m;
    build_object_matrix(o.object(), m);
    return m;
}

}  // namespace

TEST_F(Transform, AnglesSelectTheirEntryModulo4096)
{
    struct Case {
        Angles a, b;
    };
    // A full turn is 4096 steps and only the remainder counts: -1 selects 4095, 12288 = 3 * 4096
    // and -32768 = -8 * 4096 select 0, and 5000 selects 5000 - 4096 = 904.
    const Case cases[] = {
        {{-1, 0, 0}, {4095, 0, 0}},        {{0, -1, 0}, {0, 4095, 0}},
        {{0, 0, -1}, {0, 0, 4095}},        {{4096, 0, 0}, {0, 0, 0}},
        {{0, 4096, 0}, {0, 0, 0}},         {{0, 0, 4096}, {0, 0, 0}},
        {{-1, 4096, 300}, {4095, 0, 300}}, {{-32768, 12288, 5000}, {0, 0, 904}},
    };
    for (const Case& c : cases) {
        Matrix4 a = matrix_of(c.a), b = matrix_of(c.b);
        // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 would fail.
        EXPECT_EQ(std::memcmp(a.m, b.m, sizeof a.m), 0)
            << "angles " << c.a.first << ", " << c.a.second << ", " << c.a.third;
    }
}

TEST_F(Transform, MatrixHoldsThePositionAndAFixedLastColumn)
{
    Matrix4 m = matrix_of({100, 2000, 3000});
    // Vectors are rows multiplied from the left, so the translation sits in the fourth row,
    // entries 12 to 14, and the last column is fixed at 0, 0, 0, 1.
    EXPECT_EQ(m.m[12], 1.5f);
    EXPECT_EQ(m.m[13], -2.5f);
    EXPECT_EQ(m.m[14], 700.0f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST_F(Transform, RotationIsTheProductOfTheThreeAxisTurns)
{
    // X * Y * Z applied to a row vector, computed from the same table entries.
    const Angles a{300, 1700, 3900};
    const double s1 = sine_of(a.first), c1 = cosine_of(a.first);
    const double s2 = sine_of(a.second), c2 = cosine_of(a.second);
    const double s3 = sine_of(a.third), c3 = cosine_of(a.third);
    const double X[3][3] = {{1, 0, 0}, {0, c1, -s1}, {0, s1, c1}};
    const double Y[3][3] = {{c2, 0, s2}, {0, 1, 0}, {-s2, 0, c2}};
    const double Z[3][3] = {{c3, -s3, 0}, {s3, c3, 0}, {0, 0, 1}};
    double xy[3][3] = {}, xyz[3][3] = {};
    // The order matters: a vertex is turned by the first angle, then the second, then the third.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) xy[r][c] += X[r][k] * Y[k][c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) xyz[r][c] += xy[r][k] * Z[k][c];
    Matrix4 m = matrix_of(a);
    // Matrix4 stores its rows one after another, four entries each. The reference is computed in
    // double, so a small tolerance covers float rounding.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[4 * r + c], xyz[r][c], 1e-7) << r << ", " << c;
}

TEST_F(Transform, ZeroAnglesOnlyTranslate)
{
    OneVertexObject o = make_object({0, 0, 0}, 10.0f, -20.0f, 1000.0f, 123, -456, 789);
    Projected p = project(o);
    // Plain sums, exact in float: 10 + 123, -20 - 456 and 1000 + 789.
    EXPECT_EQ(p.camera_x, 133.0f);
    EXPECT_EQ(p.camera_y, -476.0f);
    EXPECT_EQ(p.camera_z, 1789.0f);
}

TEST_F(Transform, QuarterTurnsAboutEachAxis)
{
    struct Case {
        Angles a;
        float x, y, z;  // expected camera coordinates of model (11, 22, 33) at depth 500
    };
    // Three different model values make a swapped axis or a wrong sign visible. A quarter turn is
    // 1024 steps; about the first axis y takes the old z, and z takes minus the old y.
    const Case cases[] = {
        {{1024, 0, 0}, 11, 33, -22 + 500},
        {{0, 1024, 0}, -33, 22, 11 + 500},
        {{0, 0, 1024}, 22, -11, 33 + 500},
    };
    for (const Case& c : cases) {
        OneVertexObject o = make_object(c.a, 0.0f, 0.0f, 500.0f, 11, 22, 33);
        Projected p = project(o);
        EXPECT_NEAR(p.camera_x, c.x, 1e-4) << c.a.first << ", " << c.a.second << ", " << c.a.third;
        EXPECT_NEAR(p.camera_y, c.y, 1e-4) << c.a.first << ", " << c.a.second << ", " << c.a.third;
        EXPECT_NEAR(p.camera_z, c.z, 1e-4) << c.a.first << ", " << c.a.second << ", " << c.a.third;
    }
}

TEST_F(Transform, ProjectsByTwoHundredFiftySixOverDepth)
{
    OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, 500.0f, 100, -50, 0);
    Projected p = project(o);
    EXPECT_EQ(p.camera_x, 100.0f);
    EXPECT_EQ(p.camera_y, -50.0f);
    EXPECT_EQ(p.camera_z, 500.0f);
    // The scale is 256 / 500 = 0.512. So x is 160 + 51.2, giving 211, y is 100 - 25.6, giving 74
    // after rounding to nearest, and the size is 26 * 0.512 = 13.3, giving 13 with no centre
    // added.
    EXPECT_EQ(p.screen_x, 211);
    EXPECT_EQ(p.screen_y, 74);
    EXPECT_EQ(p.screen_size, 13);
}

TEST_F(Transform, SmallViewportShowsTheSamePictureAroundItsCentre)
{
    view_width = 160;
    view_height = 100;
    OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, 500.0f, 100, -50, 0);
    Projected p = project(o);
    // Only the centre moves, from (160, 100) to (80, 50); the scale does not depend on the
    // viewport, so the size stays 13.
    EXPECT_EQ(p.screen_x, 211 - 80);
    EXPECT_EQ(p.screen_y, 74 - 50);
    EXPECT_EQ(p.screen_size, 13);
}

TEST_F(Transform, HalvesRoundToEven)
{
    struct Case {
        int32_t model_x;
        int16_t column;
    };
    // At depth 512 the reciprocal is exact: 256 x / 512 = x / 2.
    const Case cases[] = {{5, 162}, {3, 162}, {1, 160}, {-1, 160}, {-3, 158}, {-5, 158}, {7, 164}};
    // A tie goes to the even neighbour: 2.5 gives 2, 1.5 gives 2 and 0.5 gives 0, on both sides of
    // zero. Rounding comes before the centre is added, so x = 5 ends at 160 + 2.
    for (const Case& c : cases) {
        OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, 512.0f, c.model_x, 0, 0, 5);
        Projected p = project(o);
        EXPECT_EQ(p.screen_x, c.column) << "model x " << c.model_x;
        EXPECT_EQ(p.screen_size, 2) << "2.5 rounds to 2";
    }
}

TEST_F(Transform, DepthZeroGivesTheOutOfRangeMarkerBeforeTheCentre)
{
    OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, 0.0f, 100, -50, 0);
    Projected p = project(o);
    // 256 / 0 is infinity, which does not fit 16 bits and becomes -32768 whatever its sign. Adding
    // the centre gives -32768 + 160 and -32768 + 100; the size has no centre to add.
    EXPECT_EQ(p.screen_x, -32608);
    EXPECT_EQ(p.screen_y, -32668);
    EXPECT_EQ(p.screen_size, -32768);

    OneVertexObject centre = make_object({0, 0, 0}, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    p = project(centre);  // 0 x infinity is not a number
    EXPECT_EQ(p.screen_x, -32608);
    EXPECT_EQ(p.screen_size, -32768);
}

TEST_F(Transform, ValuesOutsideSixteenBitsBecomeTheMarker)
{
    // 256 x 800 / 1 = 204800 does not fit; the centre is added to the marker.
    OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, 1.0f, 800, 0, 0, 200);
    Projected p = project(o);
    EXPECT_EQ(p.screen_x, -32768 + 160);
    EXPECT_EQ(p.screen_y, 100);
    // 200 * 256 / 1 = 51200 is above 32767, so the size overflows too, while y is unaffected at 0
    // + 100.
    EXPECT_EQ(p.screen_size, -32768);

    // 32767 fits, and the centre addition wraps it round to negative.
    OneVertexObject edge = make_object({0, 0, 0}, 0.0f, 0.0f, 256.0f, 32767, 0, 0);
    p = project(edge);
    // The range check comes before the centre is added, so this sum wraps: 32767 + 160 - 65536 =
    // -32609.
    EXPECT_EQ(p.screen_x, static_cast<int16_t>(32767 + 160 - 65536));
}

TEST_F(Transform, NegativeDepthMirrorsThroughTheCentre)
{
    OneVertexObject o = make_object({0, 0, 0}, 0.0f, 0.0f, -500.0f, 100, -50, 0);
    Projected p = project(o);
    // A vertex behind the camera is still projected. Dividing by -500 flips the signs: 100 gives
    // -51.2, -50 gives 25.6, and even the size turns negative.
    EXPECT_EQ(p.screen_x, 160 - 51);
    EXPECT_EQ(p.screen_y, 100 + 26);
    EXPECT_EQ(p.screen_size, -13);
}
