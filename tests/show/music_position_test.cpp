// The music position the tick reads, tick by tick, against the position
// worked out from the two clocks alone: the timer's period (17,030 /
// 1,193,182 s) and the player's tick (the show's tick_frames at the tune's
// rate, six to a row, 64 rows to an order). No tolerance: a position one tick early or
// late fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "music/music.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/frame_log.h"
#include "tests/support/test_host.h"

namespace {

constexpr uint64_t timer_hz = 1193182;
constexpr uint64_t timer_divisor = 17030;
constexpr uint64_t output_hz = music_rate;
constexpr uint64_t frames_per_player_tick = show_facts.tick_frames;
constexpr uint64_t player_ticks_per_row = 6;
constexpr unsigned silent_order = show_facts.end_order();

// The position heard when timer tick `k` runs (k counted from 1; the
// timer and the tune start together): the row of the last frame played by
// then, 0 before the first frame.
unsigned position_at_tick(uint64_t k)
{
    const uint64_t frames_heard = k * timer_divisor * output_hz / timer_hz;
    if (frames_heard == 0) return 0;
    const uint64_t row = (frames_heard - 1) / frames_per_player_tick / player_ticks_per_row;
    return static_cast<unsigned>((row / 64) << 8 | row % 64);
}

// Written by the second tick slot, right after on_tick has read the player.
std::vector<std::pair<uint32_t, uint16_t>> seen;

void note_position() { seen.emplace_back(tick_count, music_pos); }

}  // namespace

TEST(MusicPosition, EveryTickReadsTheRowTheTwoClocksGiveUntilTheMusicStops)
{
    ChildResult child = run_in_child([] {
        load_show_assets();
        music_init(0);
        music_load(tune, mem_alloc(music_buffer_size), 50);
        // The show's own order: the tune starts, then the timer at its rate.
        tick_install();
        music_start();
        tick_set_rate(tick_divisor);
        tick_set_callback(on_tick);
        tick_slots[1] = note_position;
        seen.reserve(8000);
        while ((music_pos >> 8) < silent_order && tick_count < 8000) wait_retrace();
        music_stop();
        tick_remove();
        std::string text;
        char line[32];
        for (const auto& [ticks, position] : seen) {
            std::snprintf(line, sizeof line, "%u %04X\n", ticks, position);
            text += line;
        }
        std::fputs(text.c_str(), stdout);
    });
    ASSERT_EQ(child.exit_code, 0);
    std::istringstream lines(child.output);
    uint32_t expected_tick = 1, ticks = 0;
    unsigned position = 0, mismatches = 0;
    while (lines >> ticks >> std::hex >> position >> std::dec) {
        ASSERT_EQ(ticks, expected_tick) << "every tick runs once, in order";
        if (position != position_at_tick(ticks) && ++mismatches <= 5)
            ADD_FAILURE() << "tick " << ticks << " read " << std::hex << position << ", the clocks give "
                          << position_at_tick(ticks);
        ++expected_tick;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(position, silent_order << 8) << "the run reached the end position";
    EXPECT_GT(expected_tick, uint64_t(show_facts.order_start_ticks[silent_order]) * frames_per_player_tick * timer_hz /
                                 (output_hz * timer_divisor))
        << "every order";
}

TEST(MusicPosition, EveryFrameOfTheWholeShowShowsThePositionOfItsTick)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-music-position.log";
    ChildResult run = run_program(AFTERGLOW_EXE, {"--headless", "--frame-log", log});
    ASSERT_EQ(run.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    ASSERT_GT(frames.size(), 6000u);
    unsigned mismatches = 0;
    for (const LoggedFrame& f : frames) {
        // Once order 13 begins the music stops, and its position stays.
        const unsigned expected = std::min(position_at_tick(f.ticks), silent_order << 8);
        if (f.position != expected && ++mismatches <= 5)
            ADD_FAILURE() << "frame " << f.index << " at tick " << f.ticks << " shows " << std::hex << f.position
                          << ", the clocks give " << expected;
    }
    EXPECT_EQ(mismatches, 0u);
    std::remove(log.c_str());
}
