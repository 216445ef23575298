// Going to a moment of the show: the first frame presented after --start, and
// after the keys that go to the next or previous order, is the frame the
// uninterrupted show presents there, by the golden table (frame index, music
// position, tick count and hash), on the fast routines and the plain ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/show/golden.h"
#include "tests/support/frame_log.h"
#include "tests/support/golden_table.h"
#include "tests/support/test_host.h"

namespace {

// The golden row's tick count: how far into the show its frame is.
uint32_t golden_ticks(const std::string& line)
{
    unsigned long long index = 0;
    unsigned position = 0, ticks = 0;
    char name[32];
    std::sscanf(line.c_str(), "%31s %llu %x %u", name, &index, &position, &ticks);
    return ticks;
}

std::string scratch_log(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

// The frames of a headless run started at `position`, ending a moment after
// the frame that shows it.
std::vector<LoggedFrame> started_at(unsigned position, uint8_t fast)
{
    const std::string log = scratch_log("start.log");
    const double seconds = golden_ticks(golden().at(row_name(position))) / 70.0 + 0.3;
    ChildResult child = run_in_child([&] {
        RunOptions options;
        options.start = static_cast<uint16_t>(position);
        options.frame_log = log;
        options.max_seconds = seconds;
        options.headless = true;
        fast_paths_on = fast;
        run_afterglow(options);
    });
    EXPECT_EQ(child.exit_code, 0) << child.output;
    EXPECT_EQ(child.output, "");
    std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    return frames;
}

class StartPosition : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(StartPosition, FirstFrameIsTheUninterruptedShowsFrameThere)
{
    const unsigned order = GetParam();
    struct Case {
        unsigned row;
        uint8_t fast;
    };
    const Case cases[] = {{0, 1}, {7, 1}, {30, 1}, {63, 1}, {0, 0}, {49, 0}};
    for (const Case& c : cases) {
        const unsigned position = order << 8 | c.row;
        const std::string name = row_name(position);
        const std::vector<LoggedFrame> frames = started_at(position, c.fast);
        ASSERT_FALSE(frames.empty()) << name << (c.fast ? " fast" : " plain") << ": nothing presented";
        EXPECT_EQ(golden_frame_line(name, frames.front()), golden().at(name)) << (c.fast ? "fast" : "plain");
        EXPECT_GT(frames.size(), 5u) << name << ": the show goes on live after its first frame";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, StartPosition, ::testing::Range(0u, 13u));

TEST(ScriptedSeeks, EachLandsOnTheUninterruptedShowsFrameAndTheShowEndsAsWithout)
{
    const std::string log = scratch_log("seeks.log");
    // Run times: right in order 0, right again in order 1, left in order 4,
    // and two rights at once in order 5.
    ChildResult run = run_program(
        AFTERGLOW_EXE, {"--headless", "--frame-log", log, "--key-at", "right:3,right:4,left:20,right:40,right:40"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    ASSERT_FALSE(frames.empty());

    std::vector<unsigned> landed;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].index == frames[i - 1].index + 1) continue;
        landed.push_back(frames[i].position);
        const std::string name = row_name(frames[i].position);
        EXPECT_EQ(golden_frame_line(name, frames[i]), golden().at(name)) << "after seek " << landed.size();
    }
    EXPECT_EQ(landed, (std::vector<unsigned>{0x0100, 0x0200, 0x0300, 0x0700}));
    EXPECT_EQ(golden_frame_line("fade-out-last", frames.back()), golden().at("fade-out-last"))
        << "the show ends after its seeks as without them";
}
