// Checks the frame the show relies on in the built tune: size, tag, song
// length, order table, blank names, speed and tempo set once on the first row,
// no jumps or breaks, sample lengths and loops that fit, no looped note held
// over an order change, and repeatable bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tune.h"

namespace {

constexpr size_t header_size = 1084;
constexpr size_t pattern_size = 2048;
constexpr int pattern_count = 14;

const std::vector<uint8_t>& tune_bytes()
{
    static const std::vector<uint8_t> bytes = make_tune();
    return bytes;
}

// Sample lengths and loop fields are big-endian counts of 16-bit words, so callers double them to
// get bytes. There is no range check; the tests assert the file size before they read.
uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }

struct CellView {
    int sample;
    uint32_t period;
    int effect;
    int param;
};

CellView cell(const std::vector<uint8_t>& b, int pattern, int row, int channel)
{
    size_t at = header_size + pattern * pattern_size + (row * 8 + channel) * 4;
    return CellView{(b[at] & 0xF0) | (b[at + 2] >> 4), ((b[at] & 0x0Fu) << 8) | b[at + 1], b[at + 2] & 0x0F, b[at + 3]};
}

template <typename Visit>
void for_each_cell(const std::vector<uint8_t>& b, Visit visit)
{
    for (int p = 0; p < pattern_count; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 8; ++ch) visit(p, row, ch, cell(b, p, row, ch));
        }
    }
}

TEST(Tune, HasTheExactSizeAndEightChannelTag)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    EXPECT_EQ(b[1080], '8');
    EXPECT_EQ(b[1081], 'C');
    EXPECT_EQ(b[1082], 'H');
    EXPECT_EQ(b[1083], 'N');
}

TEST(Tune, TitleAndSampleNamesAreBlank)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(b[i], 0) << "title byte " << i;
    for (int s = 0; s < 31; ++s) {
        for (size_t i = 0; i < 22; ++i) EXPECT_EQ(b[20 + s * 30 + i], 0) << "sample " << s + 1 << " name byte " << i;
    }
}

TEST(Tune, PlaysFourteenOrdersFromTheFixedTableAndRestartsAtZero)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    EXPECT_EQ(b[950], 14);
    EXPECT_EQ(b[951], 0);
    const uint8_t expected[14] = {0, 1, 2, 12, 3, 4, 5, 6, 13, 7, 8, 9, 10, 11};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(b[952 + i], expected[i]) << "order " << i;
    for (int i = 14; i < 128; ++i) EXPECT_EQ(b[952 + i], 0) << "order " << i;
}

TEST(Tune, SetsSpeedSixAndTempo133OnTheFirstRowOnly)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    bool speed = false;
    bool tempo = false;
    for_each_cell(b, [&](int p, int row, int ch, const CellView& c) {
        if (c.effect != 0xF) return;
        EXPECT_TRUE(p == 0 && row == 0) << "speed/tempo change in pattern " << p << " row " << row << " channel " << ch;
        if (c.param == 6) {
            speed = true;
        } else if (c.param == 133) {
            tempo = true;
        } else {
            ADD_FAILURE() << "unexpected F" << c.param;
        }
    });
    EXPECT_TRUE(speed);
    EXPECT_TRUE(tempo);
}

TEST(Tune, NoPatternBreaksOrPositionJumps)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for_each_cell(b, [&](int p, int row, int ch, const CellView& c) {
        EXPECT_TRUE(c.effect != 0xB && c.effect != 0xD) << "pattern " << p << " row " << row << " channel " << ch;
    });
}

TEST(Tune, NotesUseTheThreeOctavePeriodRangeAndKnownSamples)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for_each_cell(b, [&](int, int, int, const CellView& c) {
        if (c.period != 0) {
            EXPECT_GE(c.period, 113u);
            EXPECT_LE(c.period, 856u);
        }
        // clang-format off
    if (c.sample != 0) {
      EXPECT_LE(c.sample, 31);
      EXPECT_GT(be16(b, 20 + (c.sample - 1) * 30 + 22), 0u) << "empty sample " << c.sample;
            // clang-format on
        }
        // clang-format off
  });
}

// The periods trackers write at finetune 0, which every player maps back to
// its notes: a period a step off plays out of tune in some of them.
TEST(Tune, NotesUseTheStandardPeriods)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    const std::vector<uint32_t> standard = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                            428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                            214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    for_each_cell(b, [&](int p, int row, int ch, const CellView& c) {
        if (c.period == 0) return;
        EXPECT_NE(std::find(standard.begin(), standard.end(), c.period), standard.end())
            << "period " << c.period << " in pattern " << p << " row " << row << " channel " << ch;
    });
}

// A retrigger on a row without a note plays one hit more in some players
// than in others, so every retrigger row carries its note.
TEST(Tune, EveryRetriggerRowHasANote)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    int retriggers = 0;
    for_each_cell(b, [&](int p, int row, int ch, const CellView& c) {
        if (c.effect != 0xE || (c.param >> 4) != 0x9) return;
        ++retriggers;
        EXPECT_NE(c.period, 0u) << "pattern " << p << " row " << row << " channel " << ch;
    });
    EXPECT_GT(retriggers, 0);
}

// Orders that repeat a section vary it: the second time differs on at least
// two channels.
TEST(Tune, RepeatedSectionsDifferOnTwoChannelsOrMore)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for (auto [first, second] : {std::pair{2, 3}, std::pair{7, 8}}) {
        int differing = 0;
        for (int ch = 0; ch < 8; ++ch) {
            bool same = true;
            for (int row = 0; row < 64; ++row) {
                CellView x = cell(b, b[952 + first], row, ch), y = cell(b, b[952 + second], row, ch);
                same = same && x.sample == y.sample && x.period == y.period && x.effect == y.effect &&
                       x.param == y.param;
            }
            differing += !same;
        }
        EXPECT_GE(differing, 2) << "orders " << first << " and " << second;
    }
}

TEST(Tune, SampleDataFillsTheRestAndLoopsStayInsideTheirSamples) {
  const auto& b = tune_bytes();
  ASSERT_EQ(b.size(), 199516u);
  size_t total = 0;
  for (int s = 0; s < 31; ++s) {
    size_t h = 20 + s * 30;
    uint32_t length = be16(b, h + 22) * 2;
    uint32_t loop_start = be16(b, h + 26) * 2;
    uint32_t loop_length = be16(b, h + 28) * 2;
    EXPECT_LE(b[h + 25], 64) << "volume of sample " << s + 1;
    EXPECT_LE(b[h + 24], 15) << "finetune of sample " << s + 1;
    if (loop_length > 2) {
      EXPECT_LE(loop_start + loop_length, length) << "loop of sample " << s + 1;
            // clang-format on
        }
        total += length;
    }
    EXPECT_EQ(total, 169760u);
    EXPECT_EQ(header_size + pattern_count * pattern_size + total, b.size());
}

bool row_has_a_note(const std::vector<uint8_t>& b, int pattern, int row)
{
    for (int ch = 0; ch < 8; ++ch) {
        if (cell(b, pattern, row, ch).period != 0) return true;
    }
    return false;
}

// Up to the finale the pictures flash on every beat, line shape A snaps on rows 0, 4 and 6 of
// every eight in orders 2, 3 and 5 to 10, and shape B restarts on rows 4, 7
// and 12 of every sixteen in orders 0 to 9: something must strike there.
TEST(Tune, StrikesOnTheRowsThePicturesAndShapesHit)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for (int order = 0; order <= 10; ++order) {
        int pattern = b[952 + order];
        bool shape_a = order == 2 || order == 3 || (order >= 5 && order <= 10);
        bool shape_b = order <= 9;
        for (int row = 0; row < 64; ++row) {
            bool beat = row % 4 == 0;
            bool a = shape_a && (row % 8 == 0 || row % 8 == 4 || row % 8 == 6);
            bool bb = shape_b && (row % 16 == 4 || row % 16 == 7 || row % 16 == 12);
            if (beat || a || bb) {
                EXPECT_TRUE(row_has_a_note(b, pattern, row)) << "order " << order << " row " << row;
            }
        }
    }
}

// The kick and bass lanes are panned to the centre on the first row and
// nowhere else, so the low end sits in the middle from the first beat on.
TEST(Tune, CentresTheKickAndBassChannelsOnTheFirstRowOnly)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    for_each_cell(b, [&](int p, int row, int ch, const CellView& c) {
        bool pan = c.effect == 0x8 || (c.effect == 0xE && (c.param >> 4) == 0x8);
        bool centre_here = p == 0 && row == 0 && (ch == 0 || ch == 2);
        EXPECT_EQ(pan, centre_here) << "pattern " << p << " row " << row << " channel " << ch;
        if (centre_here) EXPECT_EQ(c.param, 0x88) << "channel " << ch;
    });
}

// The show stops the music just after the last order begins, and a player
// that plays the module through goes on into it: nothing may sound there.
TEST(Tune, TheLastOrderIsSilent)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    int pattern = b[952 + 13];
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < 8; ++ch) {
            CellView c = cell(b, pattern, row, ch);
            EXPECT_TRUE(c.period == 0 && c.sample == 0 && c.effect == 0 && c.param == 0)
                << "row " << row << " channel " << ch;
        }
    }
}

// A looped sample sounds until a note replaces it, its volume is set to 0 or
// it is cut; a sound held from one order into the next would smear the
// section change, so every channel still sounding starts each order afresh.
TEST(Tune, LoopedNotesEndWhereAnOrderBegins)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    auto looped = [&](int sample) { return sample > 0 && be16(b, 20 + (sample - 1) * 30 + 28) > 1; };
    std::vector<int> sample(8, 0);
    std::vector<bool> sounding(8, false);
    for (int order = 0; order < 14; ++order) {
        int pattern = b[952 + order];
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 8; ++ch) {
                CellView c = cell(b, pattern, row, ch);
                bool silences = (c.effect == 0xC && c.param == 0) || (c.effect == 0xE && (c.param >> 4) == 0xC);
                if (row == 0 && order > 0) {
                    EXPECT_TRUE(!sounding[ch] || c.period != 0 || silences)
                        << "channel " << ch << " holds a looped note into order " << order;
                }
                if (c.sample != 0) sample[ch] = c.sample;
                if (c.period != 0) sounding[ch] = looped(sample[ch]);
                if (silences) sounding[ch] = false;
            }
        }
    }
}

// Offsets of each sample's data, in slot order.
std::vector<size_t> sample_starts(const std::vector<uint8_t>& b)
{
    std::vector<size_t> starts;
    size_t at = header_size + pattern_count * pattern_size;
    for (int s = 0; s < 31; ++s) {
        starts.push_back(at);
        at += be16(b, 20 + s * 30 + 22) * 2;
    }
    return starts;
}

TEST(Tune, LoopsStartNearAnUpwardZeroCrossingAndJoinWithoutAStep)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    std::vector<size_t> starts = sample_starts(b);
    int loops = 0;
    for (int s = 0; s < 31; ++s) {
        size_t h = 20 + s * 30;
        uint32_t loop_start = be16(b, h + 26) * 2;
        uint32_t loop_length = be16(b, h + 28) * 2;
        if (loop_length <= 2) continue;
        ++loops;
        auto at = [&](size_t i) { return static_cast<int>(static_cast<int8_t>(b[starts[s] + i])); };
        int largest_step = 0;
        for (size_t i = loop_start; i + 1 < loop_start + loop_length; ++i) {
            largest_step = std::max(largest_step, std::abs(at(i + 1) - at(i)));
        }
        int first = at(loop_start);
        int last = at(loop_start + loop_length - 1);
        EXPECT_GE(first, 0) << "sample " << s + 1;
        EXPECT_LE(first, largest_step) << "sample " << s + 1;
        EXPECT_LE(last, 0) << "sample " << s + 1;
        EXPECT_LE(first - last, largest_step) << "sample " << s + 1 << " clicks at its loop point";
    }
    EXPECT_GT(loops, 0);
}

TEST(Tune, OneShotSamplesBeginWithASilentWord)
{
    const auto& b = tune_bytes();
    ASSERT_EQ(b.size(), 199516u);
    std::vector<size_t> starts = sample_starts(b);
    for (int s = 0; s < 31; ++s) {
        size_t h = 20 + s * 30;
        if (be16(b, h + 22) == 0 || be16(b, h + 28) > 1) continue;
        EXPECT_EQ(b[starts[s]], 0) << "sample " << s + 1;
        EXPECT_EQ(b[starts[s] + 1], 0) << "sample " << s + 1;
    }
}

TEST(Tune, IsTheSameEveryTimeItIsBuilt) { EXPECT_EQ(make_tune(), tune_bytes()); }
// clang-format off
// clang-format on

}  // namespace
