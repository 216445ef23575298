/*
 * Checks the antialiased line routine first, then the shapes built from it, then the drawers that
 * choose a shape, colour and scale from the pulse globals. Each layer is judged by the one below:
 * a scaled shape must equal lines drawn at hand-computed ends, and a drawer must equal the shape
 * drawn at known scales. The frame sits inside a larger zeroed block, so writes beyond the picture
 * can be seen. line_colour_base and line_scale are globals that must be set before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

struct Line {
    int32_t x1, y1, x2, y2;
};

// A LineShape record one byte off alignment, as records sit in the blob.
class ShapeRecord {
public:
    // The usual record, whose count matches its lines. The other constructor takes the count
    // separately, so that a test can make it smaller than the list, zero or negative.
    explicit ShapeRecord(std::initializer_list<Line> lines) : ShapeRecord(lines, static_cast<int32_t>(lines.size())) {}
    ShapeRecord(std::initializer_list<Line> lines, int32_t count)
    {
        // The filler byte pushes the count and coordinates off their natural alignment, so a
        // reader has to cope with unaligned 32-bit values.
        bytes.assign(1, 0xAA);
        put(count);
        for (const Line& l : lines) {
            put(l.x1);
            put(l.y1);
            put(l.x2);
            put(l.y2);
        }
    }
    // Points into this object. A temporary passed straight to draw_line_shape lives until that
    // call ends, but the pointer must not be kept longer.
    const uint8_t* data() const { return bytes.data() + 1; }

private:
    void put(int32_t value)
    {
        // Values are appended as raw bytes in the machine's own order, with memcpy because the
        // target address is not aligned.
        bytes.resize(bytes.size() + 4);
        std::memcpy(bytes.data() + bytes.size() - 4, &value, 4);
    }
    std::vector<uint8_t> bytes;
};

class LineArt : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_heap();
        allocate_frame();
        // Shades run from the base to the base plus 15, here 16 to 31. None of them is zero, which
        // lets zero stand for an untouched pixel in the helpers below.
        line_colour_base = 16;
    }

    // A frame in a block of its own size, margins and picture all zero.
    void allocate_frame()
    {
        block = mem_alloc(frame_block_size);
        frame = block + frame_offset_in_block;
        clear();
    }

    void clear() { std::memset(block, 0, frame_block_size); }
    uint8_t at(int x, int y) const { return frame[y * 320 + x]; }
    std::vector<uint8_t> picture() const { return {frame, frame + 64000}; }

    // Counts pixels, not writes: a pixel drawn twice counts once. It is meaningful only on a
    // cleared frame with a base that yields no zero shade.
    int written() const
    {
        int n = 0;
        for (int i = 0; i < 64000; ++i) n += frame[i] != 0;
        return n;
    }

    // Every byte of the block outside the picture is still zero.
    bool margins_untouched() const
    {
        for (uint32_t i = 0; i < frame_block_size; ++i) {
            bool inside = i >= frame_offset_in_block && i < frame_offset_in_block + 64000;
            if (!inside && block[i] != 0) return false;
        }
        return true;
    }

    // The three shades of the step centred at (x, y): rows y - 1, y, y + 1
    // for a step along x, columns x - 1, x, x + 1 for a step along y.
    std::vector<int> across_rows(int x, int y) const { return {at(x, y - 1), at(x, y), at(x, y + 1)}; }
    std::vector<int> across_columns(int x, int y) const { return {at(x - 1, y), at(x, y), at(x + 1, y)}; }

    uint8_t* block = nullptr;
};

}  // namespace

TEST_F(LineArt, ShallowLineShadesItsOuterPixelsByTheFraction)
{
    // 3 rows over 10 columns is 3 * 65536 / 10 = 19660 in 16.16.
    draw_aa_line(100, 10, 110, 13);  // slope 19660 per column
    struct Column {
        int x, centre_row;
        std::vector<int> shades;
    };
    // The top four bits of the row's fraction, f, shade the outer pixels: 31 - f above and 16 + f
    // below, with 31 in the centre. At column 102 the fraction is 39320, f is 9, and the shades
    // are 22 and 25. At column 104 the sum passes 65536, so the centre moves to row 11.
    const Column columns[] = {
        {100, 10, {31, 31, 16}}, {101, 10, {27, 31, 20}}, {102, 10, {22, 31, 25}},
        {103, 10, {17, 31, 30}}, {104, 11, {28, 31, 19}},
    };
    for (const Column& c : columns) EXPECT_EQ(across_rows(c.x, c.centre_row), c.shades) << "column " << c.x;
    for (int x = 100; x < 110; ++x) {
        int in_column = 0;
        for (int y = 0; y < 200; ++y) in_column += at(x, y) != 0;
        EXPECT_EQ(in_column, 3) << "column " << x;
    }
    EXPECT_EQ(written(), 30) << "the end column 110 is not drawn";
}

TEST_F(LineArt, LevelLineStartsAtItsSecondEnd)
{
    struct Case {
        Line line;
        int first_drawn, last_drawn;
    };
    // A level line runs from its second end towards the first and stops one short of it, so
    // swapping the ends shifts the drawn columns by one.
    const Case cases[] = {
        {{10, 50, 20, 50}, 11, 20},
        {{20, 50, 10, 50}, 10, 19},
    };
    for (const Case& c : cases) {
        clear();
        draw_aa_line(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        for (int x = c.first_drawn; x <= c.last_drawn; ++x)
            EXPECT_EQ(across_rows(x, 50), (std::vector<int>{31, 31, 16})) << x;
        EXPECT_EQ(written(), 30) << "from x = " << c.line.x1;
    }
}

TEST_F(LineArt, DiagonalLineStepsDownWithWholeColumns)
{
    // With equal width and height the line steps along y. Either order of ends draws rows 10 to
    // 19, from the upper end down, and leaves out the lower one.
    for (Line l : {Line{10, 10, 20, 20}, Line{20, 20, 10, 10}}) {
        clear();
        draw_aa_line(l.x1, l.y1, l.x2, l.y2);
        for (int r = 10; r < 20; ++r) EXPECT_EQ(across_columns(r, r), (std::vector<int>{31, 31, 16})) << "row " << r;
        EXPECT_EQ(written(), 30) << "the end row 20 is not drawn";
    }
}

TEST_F(LineArt, SteepLeftwardSlopeTruncatesTowardZero)
{
    // -65536 / 48 truncates to -1365: three rows on, x is 9 + 61441/65536,
    // shade 15 (a slope rounded down would give 14).
    draw_aa_line(10, 0, 9, 48);
    EXPECT_EQ(across_columns(9, 3), (std::vector<int>{16, 31, 31}));
    EXPECT_EQ(across_columns(10, 0), (std::vector<int>{31, 31, 16}));
}

TEST_F(LineArt, StepsThatWouldLeaveThePictureAreSkippedOneByOne)
{
    struct Case {
        const char* what;
        Line line;
        int pixels;
        int left, top, right, bottom;  // bounds of what is drawn
        int probe_x, probe_y, probe;   // one edge pixel
    };
    // A step is drawn only if all three of its pixels fit, so its centre must be in rows 1 to 198,
    // or columns 1 to 318 for a line along y. In the case from above the screen, column 155
    // reaches only 10.9998 rows down from -10 and still has centre row 0. Drawing therefore starts
    // at column 156, and 44 columns of 3 pixels make 132.
    const Case cases[] = {
        {"along x on row 0", {5, 0, 15, 0}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"along x on row 199", {5, 199, 15, 199}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"along x on row 1", {5, 1, 15, 1}, 30, 6, 0, 15, 2, 6, 0, 31},
        {"along x on row 198", {5, 198, 15, 198}, 30, 6, 197, 15, 199, 6, 199, 16},
        {"along x off the left", {-5, 50, 5, 50}, 18, 0, 49, 5, 51, 0, 50, 31},
        {"along x off the right", {315, 60, 325, 60}, 12, 316, 59, 319, 61, 319, 61, 16},
        {"along x from above the screen", {100, -10, 200, 10}, 132, 156, 0, 199, 10, 156, 0, 28},
        {"along y on column 0", {0, 10, 0, 20}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"along y on column 319", {319, 10, 319, 20}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"along y on column 1", {1, 10, 1, 20}, 30, 0, 10, 2, 19, 0, 10, 31},
        {"along y on column 318", {318, 10, 318, 20}, 30, 317, 10, 319, 19, 319, 10, 16},
        {"along y off the top", {50, -5, 50, 5}, 15, 49, 0, 51, 4, 50, 0, 31},
        {"along y off the bottom", {50, 195, 50, 205}, 15, 49, 195, 51, 199, 51, 199, 16},
    };
    for (const Case& c : cases) {
        clear();
        draw_aa_line(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        EXPECT_TRUE(margins_untouched()) << c.what;
        EXPECT_EQ(written(), c.pixels) << c.what;
        // With nothing drawn there are no bounds to compare, and the zeros in the table are
        // placeholders.
        if (c.pixels == 0) continue;
        // Bounds start inside out, so the first lit pixel sets all four.
        int left = 320, top = 200, right = -1, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (at(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << c.what;
        EXPECT_EQ(at(c.probe_x, c.probe_y), c.probe) << c.what;
    }
}

TEST_F(LineArt, LinesFarOffScreenWriteNothingOutsideThePicture)
{
    // The ends reach the limits of 16 bits, which makes spans of up to 65535, too wide for a
    // signed 16-bit difference.
    const Line lines[] = {{-32768, -32768, 32767, 32767}, {32767, -32768, -32768, 32767}, {-32768, 100, 32767, 101},
                          {160, -32768, 161, 32767},      {-30000, 5, -29000, 150},       {400, -3, 900, 250}};
    for (const Line& l : lines) draw_aa_line(l.x1, l.y1, l.x2, l.y2);
    EXPECT_TRUE(margins_untouched());
    EXPECT_GT(written(), 0) << "the long diagonals cross the picture";
}

TEST_F(LineArt, PixelsAreWrittenNotBlendedAndShadesWrapAtEightBits)
{
    std::memset(frame, 200, 64000);
    line_colour_base = 250;
    draw_aa_line(10, 50, 20, 50);
    // 250 + 15 = 265 wraps to 9, while the lower pixel has the bare base. Blending would have
    // mixed in the 200 underneath.
    EXPECT_EQ(across_rows(15, 50), (std::vector<int>{9, 9, 250}));
    line_colour_base = 75;
    draw_aa_line(15, 40, 15, 60);
    EXPECT_EQ(at(15, 50), 90) << "the later line wins where lines cross";
    EXPECT_EQ(at(15, 30), 200) << "pixels off the lines are left alone";
}

TEST_F(LineArt, CoincidentEndsDrawNothing)
{
    draw_aa_line(100, 100, 100, 100);
    EXPECT_EQ(written(), 0);
    // At scale 1 both ends fall on (159, 99).
    line_scale = 1;
    // Scale 1 divides the distance from the centre by 512 and rounds down, so -60 and -50 both
    // become -1, as do -50 and -40 for the rows.
    draw_line_shape(ShapeRecord({{100, 50, 110, 60}}).data());
    EXPECT_EQ(written(), 0);
}

TEST_F(LineArt, ShapesScaleAboutTheCentreRoundingDown)
{
    struct Case {
        int32_t scale;
        Line source, drawn;
    };
    // A coordinate becomes centre + ((coordinate - centre) * scale >> 9), with the centre at (160,
    // 100) and 512 as full size. At 1024, x = 150 gives 160 - 20 = 140. In the wrapping case
    // (4194304 + 10) * 1024 leaves 10240 in 32 bits, which adds 20.
    const Case cases[] = {
        {512, {100, 10, 110, 13}, {100, 10, 110, 13}},
        {1024, {150, 100, 160, 80}, {140, 100, 160, 60}},
        {256, {0, 0, 320, 200}, {80, 50, 240, 150}},
        {-512, {100, 10, 110, 13}, {220, 190, 210, 187}},
        {1, {100, 99, 200, 101}, {159, 99, 160, 100}},
        // Off-screen coordinates: the product wraps at 32 bits, the result
        // is cut to 16 bits.
        {1024, {160 + (1 << 22) + 10, 100, 150, 120}, {180, 100, 140, 140}},
        {512, {160 + 65536 + 10, 30, 100, 40}, {170, 30, 100, 40}},
    };
    for (const Case& c : cases) {
        clear();
        line_scale = c.scale;
        draw_line_shape(ShapeRecord({c.source}).data());
        std::vector<uint8_t> scaled = picture();
        clear();
        draw_aa_line(c.drawn.x1, c.drawn.y1, c.drawn.x2, c.drawn.y2);
        EXPECT_EQ(scaled, picture()) << "scale " << c.scale << " from x " << c.source.x1;
        // Guards against two empty pictures passing as equal.
        EXPECT_GT(written(), 0);
    }
}

TEST_F(LineArt, ShapeDrawsItsLinesInOrderAndOnlyAsManyAsItCounts)
{
    line_scale = 512;
    // The lines cross, so their order is visible: at (21, 50) the first writes 31 and the second
    // 16, and the later 16 must remain.
    draw_line_shape(ShapeRecord({{10, 50, 30, 50}, {20, 40, 20, 60}}).data());
    std::vector<uint8_t> both = picture();
    clear();
    draw_aa_line(10, 50, 30, 50);
    draw_aa_line(20, 40, 20, 60);
    EXPECT_EQ(both, picture());

    struct Case {
        int32_t count, scale, pixels;
    };
    // Zero and negative counts draw nothing. Scale 0 folds both lines into the centre point. A
    // count of 1 leaves only the first line, 20 columns of 3 pixels.
    const Case cases[] = {{0, 512, 0}, {-3, 512, 0}, {2, 0, 0}, {1, 512, 60}};
    for (const Case& c : cases) {
        clear();
        line_scale = c.scale;
        draw_line_shape(ShapeRecord({{10, 50, 30, 50}, {20, 40, 20, 60}}, c.count).data());
        EXPECT_EQ(written(), c.pixels) << "count " << c.count << " scale " << c.scale;
    }
}

namespace {

class LineDrawers : public LineArt {
protected:
    // Replaces the base set-up without calling it, so line_colour_base is not set here; drawn()
    // and the drawers have to choose it themselves.
    void SetUp() override
    {
        load_show_assets();
        allocate_frame();
    }
    // The pulses are globals that outlive the fixture, so they are switched off for the tests that
    // follow.
    void TearDown() override { pulse_scale_a = pulse_scale_b = pulse_on_a = pulse_on_b = 0; }

    // The shape drawn by draw_line_shape in `base` at each scale in turn.
    std::vector<uint8_t> drawn(const uint8_t* shape, uint8_t base, std::initializer_list<int32_t> scales)
    {
        // Starts and ends with an empty frame, so a reference picture neither contains earlier
        // lines nor leaks into the next test. Scales are drawn in the given order because later
        // lines overwrite earlier ones.
        clear();
        for (int32_t scale : scales) {
            line_colour_base = base;
            line_scale = scale;
            draw_line_shape(shape);
        }
        std::vector<uint8_t> result = picture();
        clear();
        return result;
    }
};

}  // namespace

TEST_F(LineDrawers, DrawOnlyWhileTheirPulseIsOn)
{
    const uint8_t* static_shape = reinterpret_cast<const uint8_t*>(shape_static);
    struct Case {
        const char* what;
        void (*drawer)();
        int32_t on_a, on_b;
        std::vector<uint8_t> expected;
    };
    pulse_scale_a = 700;
    pulse_scale_b = 300;
    const std::vector<uint8_t> nothing(64000, 0);
    const std::vector<uint8_t> a_pair = drawn(shape_a, 16, {700, 710});
    const std::vector<uint8_t> b = drawn(shape_b, 16, {300});
    // The static pair takes its scales from pulse_scale_a: 700 - 128 = 572, and 10 more for the
    // second copy.
    const std::vector<uint8_t> static_pair = drawn(static_shape, 75, {572, 582});
    for (const auto* on_screen : {&a_pair, &b, &static_pair}) EXPECT_NE(*on_screen, nothing);
    // Where a drawer should stay silent, the other pulse is on, so reading the wrong flag fails.
    // The static pair has both off and still draws.
    const Case cases[] = {
        {"shape A pair, pulse on", draw_shape_a_pair, 1, 0, a_pair},
        {"shape A pair, pulse off", draw_shape_a_pair, 0, 1, nothing},
        {"shape B, pulse on", draw_shape_b, 0, 1, b},
        {"shape B, pulse off", draw_shape_b, 1, 0, nothing},
        {"static pair, shape A's pulse off", draw_static_shape_pair, 0, 0, static_pair},
    };
    for (const Case& c : cases) {
        pulse_on_a = c.on_a;
        pulse_on_b = c.on_b;
        // A base of zero matches none of the references, so the drawer must set its own colour.
        line_colour_base = 0;
        c.drawer();
        EXPECT_EQ(picture(), c.expected) << c.what;
        clear();
    }
}

TEST_F(LineDrawers, ShowShapesStayInsideThePictureAtEveryScaleTheyReach)
{
    // Shape B grows from a point to about 4.4 times its size; shape A
    // shrinks from 1.5 times; the static pair follows shape A's scale.
    for (int32_t scale = 1; scale <= 1 + 40 * 60; scale += 40) {
        pulse_on_b = 1;
        pulse_scale_b = scale;
        draw_shape_b();
        pulse_on_a = 1;
        pulse_scale_a = 768 - (scale - 1) / 4;
        draw_shape_a_pair();
        draw_static_shape_pair();
    }
    EXPECT_TRUE(margins_untouched());
}
