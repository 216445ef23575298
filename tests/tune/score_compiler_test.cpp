// Checks the score notation: tiling, repeats, phrases and transposition,
// echo lanes, lane volumes, comments beside sharps, and that mistakes are
// reported with their line instead of producing a wrong pattern.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mod_module.h"
#include "score.h"

namespace {

using tune::Cell;
using tune::Pattern;

// Both lists run in parallel and their order matters: a cell's sample number is the position plus
// one, so kick is 1, bass 2 and lead 3. The defaults are the notes that `x` plays, 24 being C-3
// and 12 being C-2.
const std::vector<std::string> names = {"kick", "bass", "lead"};
const std::vector<int> defaults = {24, 12, 12};

std::vector<Pattern> compile(const std::string& body)
{
    return tune::compile_score("channels: k=kick b=bass l=lead x4=kick x5=kick x6=kick x7=kick x8=kick\n" + body, names,
                               defaults);
}

// `expected` lists note, sample, effect and parameter; note -1 means no note, sample 0 none given.
struct RowCase {
    const char* name;
    const char* score;
    int channel;
    int row;
    Cell expected;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ScoreRows : public testing::TestWithParam<RowCase> {};

TEST_P(ScoreRows, CompilesToTheExpectedCell)
{
    const RowCase& c = GetParam();
    std::vector<Pattern> p = compile(c.score);
    // Stops the test here if the count is wrong, since p[0] is read next.
    ASSERT_EQ(p.size(), 1u);
    const Cell& got = tune::cell_at(p[0], c.row, c.channel);
    EXPECT_EQ(got.note, c.expected.note);
    EXPECT_EQ(got.sample, c.expected.sample);
    EXPECT_EQ(got.effect, c.expected.effect);
    EXPECT_EQ(got.param, c.expected.param);
}

// Patterns have 64 rows and shorter lanes repeat: row 60 of a four-row lane is its row 0. `[ C-2 .
// ]3` fills rows 0 to 5, so row 4 is the third C-2 and row 6 the D-2. `$p+3` turns C-2 from 12
// into 15 but leaves `x` at 12. `echo l 3 10` repeats a note three rows later with effect C and
// hex volume 10; with `bars`, a note on row 13 still sounds on row 16, while one on row 14 would
// land on 17 and is cut at the bar line.
INSTANTIATE_TEST_SUITE_P(
    Notation, ScoreRows,
    testing::Values(
        RowCase{"ShortLaneTilesThePattern", "pattern 0:\nk: x . . .\n", 0, 60, Cell{24, 1, 0, 0}},
        RowCase{"TiledLaneLeavesRestsEmpty", "pattern 0:\nk: x . . .\n", 0, 61, Cell{}},
        RowCase{"RepeatGroupsExpand", "pattern 0:\nb: [ C-2 . ]3 D-2 . . . . . . . . .\n", 1, 4, Cell{12, 2, 0, 0}},
        RowCase{"RowAfterARepeatGroup", "pattern 0:\nb: [ C-2 . ]3 D-2 . . . . . . . . .\n", 1, 6, Cell{14, 2, 0, 0}},
        RowCase{"PhraseTransposesNotes", "phrase p: C-2 x\npattern 0:\nb: $p+3\n", 1, 0, Cell{15, 2, 0, 0}},
        RowCase{"TranspositionLeavesTheOwnNote", "phrase p: C-2 x\npattern 0:\nb: $p+3\n", 1, 1, Cell{12, 2, 0, 0}},
        RowCase{"NoteTakesEffectAndInstrument", "pattern 0:\nk: A#1@lead~4A3 .\n", 0, 0, Cell{10, 3, 4, 0xA3}},
        RowCase{"InstrumentSwitchSticks", "pattern 0:\nk: @lead C-3 .\n", 0, 2, Cell{24, 3, 0, 0}},
        RowCase{"CaretLeavesTheSampleOut", "pattern 0:\nk: x x^~E93\n", 0, 1, Cell{24, 0, 0xE, 0x93}},
        RowCase{"EffectOnlyRow", "pattern 0:\nl: ~A04 .\n", 2, 0, Cell{-1, 0, 0xA, 4}},
        RowCase{"EqualsSilences", "pattern 0:\nl: = .\n", 2, 0, Cell{-1, 0, 0xC, 0}},
        RowCase{"LaneVolumeGoesOnPlainNotes", "pattern 0:\nl: v20 C-2 D-2~C30\n", 2, 0, Cell{12, 3, 0xC, 0x20}},
        RowCase{"NoteEffectBeatsLaneVolume", "pattern 0:\nl: v20 C-2 D-2~C30\n", 2, 1, Cell{14, 3, 0xC, 0x30}},
        RowCase{"EchoDelaysWithItsVolume", "pattern 0:\nl: C-2 . . . . . . .\nb: echo l 3 10\n", 1, 3,
                Cell{12, 3, 0xC, 0x10}},
        RowCase{"EchoLaneStartsSilent", "pattern 0:\nl: C-2 . . . . . . .\nb: echo l 3 10\n", 1, 0,
                Cell{-1, 0, 0xC, 0}},
        RowCase{"EchoWithBarsStopsAtTheBarLine",
                "pattern 0:\nl: . . . . . . . . . . . . . . C-2 .\nb: echo l 3 10 bars\n", 1, 16, Cell{-1, 0, 0xC, 0}},
        RowCase{"EchoWithBarsKeepsANoteOnTheBarLine",
                "pattern 0:\nl: . . . . . . . . . . . . . C-2 . .\nb: echo l 3 10 bars\n", 1, 16,
                Cell{12, 3, 0xC, 0x10}},
        RowCase{"EchoStopsAtThePatternEnd", "pattern 0:\nl: . . . . . . . C-2\nb: echo l 3 10\n", 1, 2, Cell{}},
        RowCase{"LaneContinuesOnNextLine",
                "pattern 0:\nb: C-2 . . . . . . . . . . . . . . .\n"
                "   [ . ]47 D-2\n",
                1, 63, Cell{14, 2, 0, 0}},
        RowCase{"SharpIsNoComment", "pattern 0:\nb: C#2 . # a comment\n", 1, 0, Cell{13, 2, 0, 0}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// `line` is the text the error message must contain.
struct BadCase {
    const char* name;
    const char* score;
    const char* line;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ScoreMistakes : public testing::TestWithParam<BadCase> {};

TEST_P(ScoreMistakes, AreReportedWithTheirLine)
{
    try {
        compile(GetParam().score);
        // Reached only when no exception came. An exception of a type not derived from
        // runtime_error passes the handler below and fails the test as well.
        FAIL() << "compiled without complaint";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().line), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Notation, ScoreMistakes,
                         testing::Values(BadCase{"LaneThatDoesNotTile", "pattern 0:\nk: x . . . .\n", "line 3"},
                                         BadCase{"UnknownInstrument", "pattern 0:\nk: x@snare .\n", "line 3"},
                                         BadCase{"UnknownPhrase", "pattern 0:\nk: $nothing\n", "line 3"},
                                         BadCase{"BadEffect", "pattern 0:\nk: x~C2 .\n", "line 3"},
                                         BadCase{"TranspositionOutOfRange", "phrase p: B-3 .\npattern 0:\nk: $p+1\n",
                                                 "line 4"},
                                         BadCase{"UnclosedRepeat", "pattern 0:\nk: [ x .\n", "line 3"},
                                         BadCase{"VolumeAbove64", "pattern 0:\nk: v41 x .\n", "line 3"}),
                         [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(ScoreNumbering, APatternNumberGapIsRefused)
{
    // Each pattern is valid on its own; only the jump from 0 to 2 is wrong.
    EXPECT_THROW(compile("pattern 0:\nk: x .\npattern 2:\nk: x .\n"), std::runtime_error);
}

}  // namespace
