#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "show/show.h"
#include "tests/support/frame_log.h"
#include "tests/support/test_host.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A frame log's path of this test process's own, so runs of the suite side
// by side never write into each other's logs.
std::string log_path(const std::string& name) { return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name; }

std::vector<LoggedFrame> run_show_logged(const std::vector<std::string>& extra, const std::string& name, int* exit_code)
{
    std::string log = log_path(name);
    std::vector<std::string> args = {"--headless", "--frame-log", log};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildResult run = run_program(AFTERGLOW_EXE, args);
    *exit_code = run.exit_code;
    EXPECT_EQ(run.output, "");
    return read_frame_log(log);
}

double order_start_ms(unsigned order) { return 1000 * show_facts.order_start_seconds(int(order)); }
double order_ms(unsigned order) { return order_start_ms(order + 1) - order_start_ms(order); }
constexpr double tick_ms = 1000.0 * 17030 / 1193182;
constexpr double retrace_ms = 1000 / 70.086;

}  // namespace

TEST(WholeShow, FollowsTheTuneOrderByOrderAndEndsByItself)
{
    int exit_code = -1;
    auto frames = run_show_logged({}, "whole.log", &exit_code);
    EXPECT_EQ(exit_code, 0);
    ASSERT_FALSE(frames.empty());
    std::map<unsigned, double> first_seen;
    for (const LoggedFrame& f : frames) first_seen.emplace(f.position >> 8, f.ms);
    // Each order begins when the show's facts say: the tick reads the new
    // order within a tick of it, the next retrace shows it.
    const unsigned end_order = unsigned(show_facts.end_order());
    for (unsigned order = 1; order <= end_order; ++order) {
        ASSERT_TRUE(first_seen.count(order)) << "order " << order << " never shown";
        EXPECT_GE(first_seen[order], order_start_ms(order)) << "order " << order;
        EXPECT_LT(first_seen[order], order_start_ms(order) + tick_ms + retrace_ms) << "order " << order;
    }
    EXPECT_EQ(frames.back().position, show_facts.end_position) << "the show ends as its end position begins";
    EXPECT_NEAR(frames.back().ms, 1000 * show_facts.last_frame_seconds, 0.001) << "the show's last frame";

    std::map<unsigned, int> frames_in_order;
    for (const LoggedFrame& f : frames) ++frames_in_order[f.position >> 8];
    // About 70 frames a second: one order holds about 506 retraces.
    for (unsigned order : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 10u, 11u, 12u})
        EXPECT_NEAR(frames_in_order[order], order_ms(order) / retrace_ms, 3) << "order " << order;
    // In order 9 the full-screen polygon scene waits for a retrace of its own.
    EXPECT_NEAR(frames_in_order[9], order_ms(9) / retrace_ms / 2, 3);
    // The hold's last frame shows order 13 begins; 64 fade-out frames follow.
    EXPECT_EQ(frames_in_order[13], 1 + 64);
    for (size_t i = frames.size() - 64; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].ms - frames[i - 1].ms, 1000 / 70.086, 0.01) << "fade-out frame " << i;
}

TEST(WholeShow, TwoHeadlessRunsAreIdentical)
{
    int first_code = -1, second_code = -1;
    run_show_logged({"--max-seconds", "20"}, "first.log", &first_code);
    run_show_logged({"--max-seconds", "20"}, "second.log", &second_code);
    EXPECT_EQ(first_code, 0);
    EXPECT_EQ(second_code, 0);
    std::string a = slurp(log_path("first.log"));
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, slurp(log_path("second.log")));
}

TEST(WholeShow, WithoutASoundCardStaysInOrderZeroUntilEscThenHoldsTheFinaleUntilEsc)
{
    int exit_code = -1;
    auto frames = run_show_logged({"--no-sound", "--esc-at", "3,6"}, "nocard.log", &exit_code);
    EXPECT_EQ(exit_code, 0);
    ASSERT_FALSE(frames.empty());
    for (const LoggedFrame& f : frames) EXPECT_EQ(f.position, 0u);
    EXPECT_GT(frames.back().ms, 6000);
    EXPECT_LT(frames.back().ms, 8000);
    EXPECT_GT(frames.back().ticks, 400u) << "the tick still runs";
}

TEST(WholeShow, EscInTheMainLoopStartsTheFinaleWhichHoldsUntilOrderThirteenOrAnotherEsc)
{
    // Esc pressed and released (0.1 s later) during order 1: the fade-in's 64
    // frames outlast the key, so the hold runs on until order 13 begins.
    int exit_code = -1;
    auto frames = run_show_logged({"--esc-at", "10"}, "esc_once.log", &exit_code);
    EXPECT_EQ(exit_code, 0);
    ASSERT_FALSE(frames.empty());
    size_t finale_start = 0;
    while (finale_start < frames.size() && frames[finale_start].ms < 10000) ++finale_start;
    EXPECT_EQ(frames[finale_start].position >> 8, 1u);
    for (size_t i = finale_start; i < frames.size(); ++i) EXPECT_LE(frames[i].position >> 8, 13u);
    EXPECT_EQ(frames.back().position >> 8, 13u) << "the hold ended as order 13 began";

    // A second Esc during the hold ends it: 64 fade-out frames follow.
    auto held = run_show_logged({"--esc-at", "10,20"}, "esc_twice.log", &exit_code);
    EXPECT_EQ(exit_code, 0);
    ASSERT_FALSE(held.empty());
    EXPECT_GT(held.back().ms, 20000);
    EXPECT_LT(held.back().ms, 20000 + 64 * (1000 / 70.086) + 50);
    EXPECT_EQ(held.back().position >> 8, 2u) << "the music stopped in order 2";
}
