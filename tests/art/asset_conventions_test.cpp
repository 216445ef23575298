// The generated blob against the catalogue's conventions: object headers
// and records, line shapes, picture value ranges, palettes, textures, the
// tune's place, and the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "art/art.h"
#include "art/tune/tune.h"
#include "assets/assets.h"
#include "effects/effects.h"
#include "viewers/palette_figures.h"

namespace {

// Builds the blob on the first call and returns that same copy from then on. The tests read their
// assets from it through asset(), so the cost of generating is paid once, and a pointer into it
// stays valid for the whole run.
const Bytes& blob()
{
    static const Bytes b = make_asset_blob();
    return b;
}

// The offset must lie inside the blob. Each test then reads fields at fixed byte positions from
// the returned pointer, so the layouts are spelled out in the tests themselves.
const uint8_t* asset(uint32_t offset) { return blob().data() + offset; }

// clang-format off
int32_t i32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
// Copying the bytes instead of casting the pointer lets a field sit at any alignment, such as the
// count at byte 18 of an object. The value is read in the byte order of the host.
int16_t i16(const uint8_t* p) { int16_t v; std::memcpy(&v, p, 2); return v; }
uint16_t u16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
// clang-format on

struct ObjectCase {
    const char* name;
    uint32_t offset;
    uint32_t size;
    int32_t vertices;
    int32_t records;
    // Has no effect on the size check when records is 0; it counts for cloud_b's 4-byte edges and
    // poly_object's 16-byte faces.
    int record_size;
    int16_t sprite_size;
};

// The size of an object must come out as 26 + 32 * vertices + record_size * records. For cloud_b
// that is 26 + 8192 + 128 = 8346 bytes.
const ObjectCase objects[] = {
    {"cloud_a", cloud_a_offset, cloud_a_size, 1313, 0, 16, 26},
    {"cloud_b", cloud_b_offset, cloud_b_size, 256, 32, 4, 100},
    {"cloud_c", cloud_c_offset, cloud_c_size, 427, 0, 16, 26},
    {"cloud_d", cloud_d_offset, cloud_d_size, 973, 0, 16, 26},
    {"poly_object", poly_object_offset, poly_object_size, 921, 1754, 16, 26},
};

// Vertices are 32 bytes each and start after the 26-byte header, with the model coordinates at
// bytes 16, 20 and 24. Vertex 2 starts at 26 + 64 = 90, so its x is read at byte 106. The index is
// not checked here; callers keep it below the vertex count.
ArtPoint model_point(const uint8_t* object, int i)
{
    const uint8_t* v = object + 26 + 32 * i;
    return {i32(v + 16), i32(v + 20), i32(v + 24)};
}

}  // namespace

TEST(AssetBlob, IsTheSameOnEveryRunAndHoldsTheTune)
{
    // Compares a second, fresh build with the one blob() keeps, so state left over from the first
    // build would show up as a difference.
    EXPECT_TRUE(make_asset_blob() == blob());
    // Stops the test on a wrong size, because the checks below read from the blob at fixed places.
    ASSERT_EQ(blob().size(), asset_blob_size);
    Bytes tune_bytes = make_tune();
    // The tune has to lie at the very start of the blob: the comparison runs over the length of
    // the tune from the blob's first byte.
    EXPECT_TRUE(std::equal(tune_bytes.begin(), tune_bytes.end(), blob().begin()));
    // In the module format the four bytes at 1080 name the channel layout, and "8CHN" means eight
    // channels. The offset works on the blob directly because the tune begins at 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(asset(1080)), 4), "8CHN");
}

TEST(ObjectAssets, HaveCleanHeadersAndVertices)
{
    for (const ObjectCase& c : objects) {
        const uint8_t* o = asset(c.offset);
        // The header is 18 zero bytes followed by two 32-bit counts at 18 and 22, which makes up
        // the 26 bytes before the first vertex.
        for (int i = 0; i < 18; ++i) {
            ASSERT_EQ(o[i], 0) << c.name << ": position and angles are zero";
        }
        EXPECT_EQ(i32(o + 18), c.vertices) << c.name;
        EXPECT_EQ(i32(o + 22), c.records) << c.name;
        EXPECT_EQ(26u + 32u * c.vertices + c.record_size * c.records, c.size) << c.name;
        std::set<std::tuple<int, int, int>> distinct;
        for (int i = 0; i < c.vertices; ++i) {
            const uint8_t* v = o + 26 + 32 * i;
            // The first half of a vertex is output space and ships as zeros; the model coordinates
            // begin right after it, at byte 16.
            for (int k = 0; k < 16; ++k) {
                ASSERT_EQ(v[k], 0) << c.name << " vertex " << i << ": output fields are zero";
            }
            ASSERT_EQ(i16(v + 28), c.sprite_size) << c.name << " vertex " << i;
            ASSERT_EQ(i16(v + 30), 0) << c.name << " vertex " << i;
            ArtPoint p = model_point(o, i);
            for (int32_t coordinate : {p.x, p.y, p.z}) {
                ASSERT_LE(std::abs(coordinate), 800) << c.name << " vertex " << i;
            }
            distinct.insert({p.x, p.y, p.z});
        }
        // A cloud, not a heap of points in one place.
        EXPECT_GT(distinct.size(), c.vertices * 9u / 10) << c.name;
    }
}

TEST(ObjectAssets, CloudsStayFarEnoughFromTheViewer)
{
    // Turned any way at their distance, no vertex comes nearer than depth
    // 256, where the glow renderer would drop it.
    struct Case {
        const char* name;
        uint32_t offset;
        int32_t vertices;
        double distance;
    };
    const Case cases[] = {{"cloud_a", cloud_a_offset, 1313, 500.0},
                          {"cloud_c", cloud_c_offset, 427, 420.0},
                          {"cloud_d", cloud_d_offset, 973, 420.0}};
    for (const Case& c : cases) {
        double farthest = 0;
        for (int i = 0; i < c.vertices; ++i) {
            ArtPoint p = model_point(asset(c.offset), i);
            // Turning an object about its origin leaves each vertex's distance from that origin
            // unchanged, so the largest radius covers every orientation at once.
            farthest = std::max(farthest, std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z));
        }
        // With cloud_a at 500 the radius must stay below 244: even a vertex turned straight at the
        // viewer then keeps a depth above 256. The lower bound, 0.6 * 244 = 146.4, rejects a cloud
        // shrunk just to pass.
        EXPECT_LT(farthest, c.distance - 256.0) << c.name;
        EXPECT_GT(farthest, (c.distance - 256.0) * 0.6) << c.name << ": a form of some size";
    }
}

TEST(ObjectAssets, CloudBIsTheGridWithItsEdges)
{
    const uint8_t* o = asset(cloud_b_offset);
    // The grid is stored column by column: x changes every 16 vertices and y with each one. Vertex
    // 17 is therefore at (-600, -600), and both axes run from -700 to 800.
    for (int i = 0; i < 256; ++i) {
        ArtPoint p = model_point(o, i);
        ASSERT_EQ(p.x, -700 + 100 * (i / 16)) << i;
        ASSERT_EQ(p.y, -700 + 100 * (i % 16)) << i;
        ASSERT_EQ(p.z, 0) << i;
    }
    const uint8_t* edges = o + 26 + 32 * 256;
    // The first 16 edges each join the two ends of one column. For r = 2 that is vertex 32 to
    // vertex 47, both at x = -500.
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(u16(edges + 4 * r), 16 * r);
        EXPECT_EQ(u16(edges + 4 * r + 2), 16 * r + 15);
    }
    // The other 16 edges start 64 bytes on, after 16 records of 4 bytes, and run across the
    // columns. For k = 3 the edge joins vertex 3 to vertex 243, both at y = -400.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(u16(edges + 64 + 4 * k), k);
        EXPECT_EQ(u16(edges + 64 + 4 * k + 2), 240 + k);
    }
}

TEST(ObjectAssets, PolyObjectFacesFollowTheNormalRuleAndFaceOutwards)
{
    const uint8_t* o = asset(poly_object_offset);
    const uint8_t* faces = o + 26 + 32 * 921;
    // Counts each edge by the direction in which a face walks it. Closedness and consistent
    // turning are both read from this map after the loop.
    std::map<std::pair<int, int>, int> directed;
    int degenerate = 0;
    for (int f = 0; f < 1754; ++f) {
        // A face is eight 16-bit words: a zero, three vertex references, three normal components
        // and another zero.
        const uint8_t* r = faces + 16 * f;
        ASSERT_EQ(u16(r), 0);
        ASSERT_EQ(u16(r + 14), 0);
        int index[3];
        for (int k = 0; k < 3; ++k) {
            // References are stored as the vertex index times 8, so the highest one allowed is 920
            // * 8 = 7360. Both checks must pass before the index is used to read a vertex.
            uint16_t ref = u16(r + 2 + 2 * k);
            ASSERT_EQ(ref % 8, 0) << f;
            ASSERT_LT(ref / 8, 921) << f;
            index[k] = ref / 8;
        }
        ArtPoint a = model_point(o, index[0]), b = model_point(o, index[1]), c = model_point(o, index[2]);
        int16_t expected[3];
        // Recomputes the normal from the three corners in their stored order and demands an exact
        // match, so a change to the rounding or corner order in face_normal must go together with
        // newly generated faces.
        face_normal(a, b, c, expected);
        int16_t stored[3] = {i16(r + 8), i16(r + 10), i16(r + 12)};
        ASSERT_TRUE(std::equal(stored, stored + 3, expected)) << f;
        double length =
            std::sqrt(double(stored[0]) * stored[0] + double(stored[1]) * stored[1] + double(stored[2]) * stored[2]);
        // A zero normal means the face has no usable direction. It is counted and kept out of the
        // edge map, and the check after the loop fails if there was even one.
        if (length == 0) {
            ++degenerate;
            continue;
        }
        // The components are whole numbers, so the length is held to a narrow window instead of
        // one exact value.
        EXPECT_GE(length, 253.0) << f;
        EXPECT_LE(length, 255.0) << f;
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: a face with corners 5, 9, 2 adds 5 to 9, 9 to 2 and
            // 2 to 5. The neighbour across the first edge has to add 9 to 5.
            ++directed[{index[k], index[(k + 1) % 3]}];
        }
    }
    EXPECT_EQ(degenerate, 0) << "no face on a line: every face is real surface";
    // Closed solids: every edge is crossed back by its neighbour face, and
    // every vertex belongs to some face.
    std::set<int> used;
    for (const auto& [edge, count] : directed) {
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << " -> " << edge.second << " is open";
        // Taking only the start of each edge is enough, since every corner of a counted face
        // starts one of its three edges.
        used.insert(edge.first);
    }
    EXPECT_EQ(used.size(), 921u);
    // Consistently turned: no directed edge is used twice, so neighbouring
    // faces agree on which side is their front ...
    for (const auto& [edge, count] : directed) {
        // Together with the reverse-edge check this means that exactly two faces share each edge,
        // one in each direction.
        ASSERT_EQ(count, 1) << edge.first << " -> " << edge.second;
    }
    // ... and the front is outside: the faces enclose a positive volume.
    double volume = 0;
    // Sums the signed volumes of the tetrahedra between the origin and each face, p0 . (p1 x p2) /
    // 6. This equals the enclosed volume only because the surface was shown to be closed and
    // consistently turned; reversing all the faces would flip the sign. The bound of 1e7 is
    // roughly a cube 215 units on a side.
    for (int f = 0; f < 1754; ++f) {
        const uint8_t* r = faces + 16 * f;
        ArtPoint p[3];
        for (int k = 0; k < 3; ++k) p[k] = model_point(o, u16(r + 2 + 2 * k) / 8);
        volume += (double(p[0].x) * (double(p[1].y) * p[2].z - double(p[1].z) * p[2].y) -
                   double(p[0].y) * (double(p[1].x) * p[2].z - double(p[1].z) * p[2].x) +
                   double(p[0].z) * (double(p[1].x) * p[2].y - double(p[1].y) * p[2].x)) /
                  6.0;
    }
    EXPECT_GT(volume, 1e7);
}

TEST(LineShapeAssets, HaveTheirLineCounts)
{
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t size;
        int32_t lines;
    };
    const Case cases[] = {
        {"shape_spare_1", shape_spare_1_offset, shape_spare_1_size, 43},
        {"shape_spare_2", shape_spare_2_offset, shape_spare_2_size, 46},
        {"shape_a", shape_a_offset, shape_a_size, 68},
        {"shape_b", shape_b_offset, shape_b_size, 194},
    };
    for (const Case& c : cases) {
        // A shape is a 32-bit line count followed by 16-byte lines, each holding x and y of one
        // end and then of the other. With 43 lines that makes 4 + 688 = 692 bytes.
        const uint8_t* s = asset(c.offset);
        EXPECT_EQ(i32(s), c.lines) << c.name;
        EXPECT_EQ(4u + 16u * c.lines, c.size) << c.name;
        int drawn = 0;
        for (int k = 0; k < c.lines; ++k) {
            const uint8_t* l = s + 4 + 16 * k;
            for (int j = 0; j < 4; ++j) {
                // Even values are x, measured from 160, and odd ones are y, measured from 100.
                // Ends may leave the 320 by 200 screen, but only within -40 to 360 across and -100
                // to 300 down.
                ASSERT_LE(std::abs(i32(l + 4 * j) - (j % 2 ? 100 : 160)), 200) << c.name << " line " << k;
            }
            drawn += i32(l) != i32(l + 8) || i32(l + 4) != i32(l + 12);
        }
        // The line drawer draws nothing for a line whose ends coincide.
        EXPECT_EQ(drawn, c.lines) << c.name;
    }
}

TEST(PictureAssets, StayInTheirValueRangesAndShowSomething)
{
    struct Case {
        const char* name;
        uint32_t offset;
        int highest;
        int ground;   // the value of the picture round its drawing
        bool shaded;  // slogan 2 is solid ink with soft edges on its veil
    };
    const Case cases[] = {
        {"slogan_picture_1", slogan_picture_1_offset, 31, 31, true},
        {"credit_picture_1", credit_picture_1_offset, 31, 0, true},
        {"credit_picture_2", credit_picture_2_offset, 31, 0, true},
        {"logo_picture", logo_picture_offset, 110, 0, true},
        {"slogan_picture_2", slogan_picture_2_offset, 31, 14, false},
        {"slogan_picture_3", slogan_picture_3_offset, 31, 0, true},
        {"greetings_picture", greetings_picture_offset, 31, 0, true},
        {"slogan_picture_4", slogan_picture_4_offset, 31, 0, true},
    };
    for (const Case& c : cases) {
        const uint8_t* p = asset(c.offset);
        std::set<int> values;
        int lit = 0;
        // Each picture is 320 * 200 = 64000 bytes, one per pixel, without a header.
        for (int i = 0; i < 64000; ++i) {
            ASSERT_LE(p[i], c.highest) << c.name << " pixel " << i;
            values.insert(p[i]);
            // Counts pixels that differ from the ground, whichever way they differ, so the same
            // test serves pictures on 0, on 14 and on 31.
            lit += p[i] != c.ground;
        }
        EXPECT_GT(lit, 3000) << c.name;
        EXPECT_LT(lit, 48000) << c.name << ": a drawing on a plain ground";
        // The comparison is strict: a shaded picture needs at least nine different values, slogan
        // 2 at least three.
        EXPECT_GT(values.size(), c.shaded ? 8u : 2u) << c.name;
    }
    // Laid inverted, slogan 1 shows its letters light over a scene it
    // leaves alone round them (31), and never paints white over it (0).
    const uint8_t* inverted = asset(slogan_picture_1_offset);
    EXPECT_EQ(std::count(inverted, inverted + 64000, 0) * 2 < std::count(inverted, inverted + 64000, 31), true);
    EXPECT_GT(std::count(inverted, inverted + 64000, 31), 32000);
    // Slogan 2 is laid both ways: nowhere does it let the scene through
    // plainly (0) or paint white when inverted (0 either).
    const uint8_t* both = asset(slogan_picture_2_offset);
    EXPECT_EQ(std::count(both, both + 64000, 0), 0);
    EXPECT_GT(std::count(both, both + 64000, 31), 2000) << "its letters open onto the scene when inverted";
}

TEST(PictureAssets, SloganTwoHasSomethingInEveryRevealPiece)
{
    // Each piece is left, top, width and height. Some overlap, and each is counted on its own, so
    // ink in a shared area counts for both.
    const int pieces[][4] = {{0, 0, 168, 82},    {0, 82, 207, 68},   {0, 150, 218, 50},
                             {168, 20, 130, 24}, {204, 45, 88, 104}, {290, 140, 12, 8}};
    const uint8_t* p = asset(slogan_picture_2_offset);
    // The top left pixel serves as the measure of the veil, so the drawing must leave it bare.
    // Only pixels brighter than it count as ink.
    const uint8_t veil = p[0];
    for (const auto& r : pieces) {
        int lit = 0;
        for (int y = r[1]; y < r[1] + r[3]; ++y) {
            for (int x = r[0]; x < r[0] + r[2]; ++x) lit += p[y * 320 + x] > veil;
        }
        EXPECT_GT(lit, 10) << r[0] << "," << r[1];
    }
}

TEST(PictureAssets, TheBackdropIsAMapOfBanksInAFewCalmRegions)
{
    const uint8_t* p = asset(backdrop_picture_offset);
    std::set<int> banks;
    int borders = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t v = p[y * 320 + x];
            // A multiple of 32 is the first entry of a palette bank, so the backdrop selects a
            // bank and leaves the entry within it at 0. The values run from 0 to 224, which gives
            // banks 0 to 7.
            ASSERT_EQ(v % 32, 0) << x << "," << y;
            banks.insert(v / 32);
            // Looks only right and down, so each pair of neighbours is compared once. The range
            // tests come first and keep the last column and row from reading past their edge.
            borders += (x + 1 < 320 && p[y * 320 + x + 1] != v) + (y + 1 < 200 && p[(y + 1) * 320 + x] != v);
        }
    }
    EXPECT_GE(banks.size(), 3u) << "a cloud crossing it changes colour";
    // Large regions with clean edges: a border pixel is rare.
    EXPECT_LT(borders, 64000 / 25);
}

TEST(PictureAssets, EveryWordOfSloganTwoIsRevealedWhole)
{
    // The reveal's stages in order, and the pixels each one uncovers first.
    const int stages[][2][4] = {{{0, 0, 168, 82}, {0, 0, 0, 0}},
                                {{0, 82, 207, 68}, {0, 150, 218, 50}},
                                {{168, 20, 130, 24}, {0, 0, 0, 0}},
                                {{204, 45, 88, 104}, {0, 0, 0, 0}},
                                {{290, 140, 12, 8}, {0, 0, 0, 0}}};
    // The value -1 marks pixels that no stage uncovers.
    std::vector<int> stage_of(64000, -1);
    // Runs from the last stage to the first so that the earliest stage overwrites the later ones
    // where pieces overlap. Pixel (205, 100) lies in stages 3 and 1; it is set to 3 first and ends
    // up as 1.
    for (int s = 4; s >= 0; --s) {
        for (const auto& r : stages[s]) {
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x) stage_of[y * 320 + x] = s;
        }
    }
    // Each piece of ink (8-connected) appears at one stage, all at once;
    // nothing waits for the final full picture; every stage shows ink.
    const uint8_t* p = asset(slogan_picture_2_offset);
    const uint8_t veil = p[0];
    std::vector<bool> seen(64000, false);
    std::set<int> stages_with_ink;
    for (int start = 0; start < 64000; ++start) {
        if (p[start] <= veil || seen[start]) continue;
        // Flood fill with an explicit stack: it gathers all the ink connected to this pixel and
        // the set of stages that ink falls in.
        std::vector<int> todo = {start};
        seen[start] = true;
        std::set<int> piece_stages;
        while (!todo.empty()) {
            int k = todo.back();
            todo.pop_back();
            piece_stages.insert(stage_of[k]);
            int x = k % 320, y = k / 320;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= 320 || ny >= 200) continue;
                    int n = ny * 320 + nx;
                    if (p[n] > veil && !seen[n]) {
                        // Marked when pushed, not when popped, so a pixel reached from several
                        // neighbours enters the stack only once.
                        seen[n] = true;
                        todo.push_back(n);
                    }
                }
        }
        // Must come before the next check, which reads the only element of the set. Ink partly
        // outside all the pieces fails here as well, because -1 counts as a stage of its own.
        ASSERT_EQ(piece_stages.size(), 1u) << "ink at " << start % 320 << "," << start / 320 << " straddles stages";
        ASSERT_NE(*piece_stages.begin(), -1) << "ink at " << start % 320 << "," << start / 320 << " is in no piece";
        stages_with_ink.insert(*piece_stages.begin());
    }
    EXPECT_EQ(stages_with_ink.size(), 5u);
}

TEST(PaletteAssets, ShowPaletteHasEightBanksFromBlackToWhite)
{
    const uint8_t* pal = asset(show_palette_offset);
    // 256 colours of three components, each in the six-bit range 0 to 63.
    for (int i = 0; i < 768; ++i) ASSERT_LE(pal[i], 63);
    for (int bank = 0; bank < 8; ++bank) {
        // A bank is 32 colours of 3 bytes, so its entry 31 sits at bytes 93 to 95.
        const uint8_t* b = pal + bank * 96;
        EXPECT_EQ(b[0] + b[1] + b[2], 0) << bank;
        EXPECT_TRUE(b[93] == 63 && b[94] == 63 && b[95] == 63) << bank;
        for (int i = 1; i < 32; ++i) {
            EXPECT_GE(b[3 * i] + b[3 * i + 1] + b[3 * i + 2], b[3 * i - 3] + b[3 * i - 2] + b[3 * i - 1])
                << "bank " << bank << " entry " << i;
        }
    }
    const uint8_t* violet = pal + 16 * 3;
    EXPECT_GT(violet[2], violet[1]);
    EXPECT_GT(violet[0], violet[1]);
    EXPECT_GT(2 * violet[1], violet[2]) << "grey-violet, not blue";
    // Each bank brightens steadily as light does, its fire carries no
    // saturated red, and its yellow is warm.
    for (int bank = 0; bank < 8; ++bank) {
        // Compares entries 1 to 30 only, leaving out the steps from black and to white. The 29
        // steps of at least 5 per cent multiply up: entry 30 has to be at least about 4.1 times as
        // luminous as entry 1.
        for (int e = 2; e <= 30; ++e) {
            const uint8_t* lower = pal + bank * 96 + (e - 1) * 3;
            const uint8_t* c = lower + 3;
            EXPECT_GE(relative_luminance(c[0], c[1], c[2]), 1.05 * relative_luminance(lower[0], lower[1], lower[2]))
                << "bank " << bank << " entry " << e;
        }
    }
    for (int e = 0; e < 32; ++e) {
        // Fire is bank 1, which starts at byte 96. The yellow tested below is its entry 24.
        const uint8_t* fire = pal + 96 + 3 * e;
        EXPECT_EQ(saturated_red(fire[0], fire[1], fire[2]), 0.0) << "fire entry " << e;
        EXPECT_TRUE(fire[0] >= fire[1] && fire[1] >= fire[2]) << "fire entry " << e;
    }
    const uint8_t* yellow = pal + 96 + 24 * 3;
    EXPECT_GT(yellow[1], 34);
    EXPECT_GT(yellow[0], 50);
    EXPECT_LT(yellow[2], yellow[1]);
}

TEST(PaletteAssets, MotionBlurMixesStayInTheirBank)
{
    const uint8_t* pal = asset(show_palette_offset);
    std::vector<uint8_t> table(65536);
    // build_blend_table fills the table that the global blend_table points to. The pointer is lent
    // to a local buffer for the call and put back before any check can end the test, so other code
    // never sees it pointing at freed memory.
    uint8_t* kept = blend_table;
    blend_table = table.data();
    build_blend_table(pal);
    blend_table = kept;
    for (int bank = 0; bank < 8; ++bank) {
        BankFigures f = bank_figures(pal, table.data(), bank);
        EXPECT_GE(f.mixes_at_home, 0.99) << "bank " << bank;
    }
    // A white core fades through greys; each is nearest to grey-violet, the
    // bank the show draws most, or black.
    for (int white = 0; white < 8; ++white) {
        for (int e = 0; e < 256; e += 32) {
            // The table is indexed by one colour times 256 plus the other. The white of bank 2 is
            // colour 95, so its mix with the black of bank 2, colour 64, is at 95 * 256 + 64 =
            // 24384. A result below 32 lies in bank 0.
            uint8_t mix = table[(white * 32 + 31) * 256 + e];
            EXPECT_TRUE(mix < 32) << "white of bank " << white << " with black of bank " << e / 32;
        }
    }
}

TEST(PaletteAssets, FinalePaletteHasItsThreeZones)
{
    const uint8_t* pal = asset(finale_palette_offset);
    for (int i = 0; i < 768; ++i) ASSERT_LE(pal[i], 63);
    EXPECT_EQ(pal[128 * 3] + pal[128 * 3 + 1] + pal[128 * 3 + 2], 0);
    // The band burns as the show's fire does: warm, with no saturated red.
    for (int i = 128; i < 160; ++i) {
        const uint8_t* c = pal + 3 * i;
        EXPECT_EQ(saturated_red(c[0], c[1], c[2]), 0.0) << i;
        EXPECT_TRUE(c[0] >= c[1] && c[1] >= c[2]) << i;
    }
    // Entry 24 of the band that starts at 128, the same step at which the show palette's yellow is
    // tested.
    const uint8_t* yellow = pal + 152 * 3;
    EXPECT_GT(yellow[1], 30);
    for (int i = 129; i < 160; ++i) {
        EXPECT_GE(pal[3 * i] + pal[3 * i + 1] + pal[3 * i + 2], pal[3 * i - 3] + pal[3 * i - 2] + pal[3 * i - 1]) << i;
    }
    // Entry 159 belongs to both zones: it ends the band's climb and is already full white, so the
    // brightness order has to hold right up to it.
    for (int i = 159; i < 256; ++i) {
        ASSERT_TRUE(pal[3 * i] == 63 && pal[3 * i + 1] == 63 && pal[3 * i + 2] == 63) << i;
    }
    std::set<int> logo_colours;
    // Packs a colour into one number, six bits for each component. As no component exceeds 63 the
    // fields cannot overlap, so different colours get different keys: (1, 2, 3) becomes 4096 + 128
    // + 3 = 4227.
    for (int i = 0; i < 128; ++i) logo_colours.insert(pal[3 * i] << 12 | pal[3 * i + 1] << 6 | pal[3 * i + 2]);
    EXPECT_GT(logo_colours.size(), 100u);
}

TEST(TextureAssets, GlowImageIsARoundLightInTerraces)
{
    const uint8_t* t = asset(glow_image_offset);
    EXPECT_EQ(t[127 * 256 + 127], 31);
    // The levels are spaced so that two steps up the list never add up to more than 7, as from 4
    // to 11 or 23 to 30. The neighbour check below relies on this, so a new level must keep that
    // spacing.
    const std::set<int> levels = {0, 4, 6, 11, 13, 16, 20, 23, 27, 30, 31};
    // Mean light in rings 4 texels wide round the centre, per quadrant.
    constexpr int rings = 32;
    double sum[4][rings] = {}, count[4][rings] = {};
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            uint8_t x = t[v * 256 + u];
            ASSERT_TRUE(levels.count(x)) << u << "," << v << ": " << int(x);
            // The centre of a 256 texel square lies between texels 127 and 128, hence 127.5. The
            // rim at 0.72 of that is about 91.8 texels out.
            double r = std::hypot(u - 127.5, v - 127.5);
            if (r >= 0.72 * 127.5) {
                ASSERT_EQ(x, 0) << u << "," << v << ": nothing beyond the rim";
            }
            // The emboss relief sees each change of level as its height,
            // four times over: neighbouring texels, even two terraces
            // apart, differ by at most 7, which keeps it in bank 0.
            if (u > 0) {
                // Four times 7 is 28, still below the 32 entries of a bank.
                ASSERT_LE(std::abs(x - t[v * 256 + u - 1]), 7) << u << "," << v;
            }
            // The corners are about 180 texels out, which would be ring 45; they are gathered into
            // the last ring, 31.
            int ring = std::min(static_cast<int>(r / 4.0), rings - 1);
            int quadrant = (u < 128 ? 0 : 1) + (v < 128 ? 0 : 2);
            sum[quadrant][ring] += x;
            count[quadrant][ring] += 1;
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        double mean = 0.0;
        // Averages the four quadrant means, so each quadrant has equal weight in the figure it is
        // then compared with.
        for (int q = 0; q < 4; ++q) mean += sum[q][ring] / count[q][ring] / 4.0;
        for (int q = 0; q < 4; ++q) {
            EXPECT_NEAR(sum[q][ring] / count[q][ring], mean, 0.5) << "ring " << ring << ": round, the same every way";
        }
        if (ring > 0) {
            double inner = 0.0;
            for (int q = 0; q < 4; ++q) inner += sum[q][ring - 1] / count[q][ring - 1] / 4.0;
            // The slack of 0.25 allows for small unevenness where a terrace edge crosses a ring.
            EXPECT_LE(mean, inner + 0.25) << "ring " << ring << ": no brighter than the ring inside it";
        }
    }
    EXPECT_GT(sum[0][0] / count[0][0], 24.0) << "a hot core";
    // Ring 8 holds the texels from 32 up to 36 away from the centre. One quadrant is enough here,
    // since the loop above holds all four close to their mean.
    EXPECT_LT(sum[0][8] / count[0][8], 9.0) << "a faint halo a third of the way out";
    EXPECT_GT(sum[0][8] / count[0][8], 1.0);
    // The corner a one-pixel sprite shows, and every rim texel, is dark.
    for (int k = 0; k < 255; ++k) {
        ASSERT_EQ(t[k], 0);
        ASSERT_EQ(t[k * 256], 0);
    }
}

TEST(TextureAssets, OverlayImageIsADrawingInItsCorner)
{
    const uint8_t* t = asset(overlay_image_offset);
    int bank1 = 0, other = 0, ones = 0;
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            uint8_t x = t[v * 256 + u];
            // The drawing is confined to the top left 92 by 92 texels. Everything outside must be
            // 0 and is left out of the counts below.
            if (u >= 92 || v >= 92) {
                ASSERT_EQ(x, 0) << u << "," << v;
                continue;
            }
            // Allowed are 0, 1, all of bank 1 (32 to 63) and the first seven entries of bank 2 (64
            // to 70).
            ASSERT_TRUE(x == 0 || x == 1 || (x >= 32 && x <= 70)) << u << "," << v << ": " << int(x);
            bank1 += x >= 32 && x <= 63;
            other += x >= 64;
            ones += x == 1;
        }
    }
    // The corner has 92 * 92 = 8464 texels, so bank 1 must fill nearly half of it, and the bank 2
    // texels must stay below a tenth of that number.
    EXPECT_GT(bank1, 4000);
    EXPECT_LT(other, bank1 / 10);
    EXPECT_GT(ones, 100);
}
