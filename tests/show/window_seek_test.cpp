// The player's keys in the window, on SDL's dummy display and on a real X
// server (Xvfb; skipped, saying so, where none can be started), with the
// sound played by SDL's file-writing output at the pace of a card: --start
// and the order keys land on the uninterrupted show's frame (golden table),
// and a pause stops the picture and the tune together.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "show/show.h"
#include "tests/show/golden.h"
#include "tests/support/frame_log.h"
#include "tests/support/golden_table.h"
#include "tests/support/media_support.h"
#include "tests/support/test_host.h"
#include "tests/support/x_server.h"

namespace {

// Lets the process run at most `seconds`, then asks it to end.
void end_after(int pid, int seconds)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    while (std::chrono::steady_clock::now() < give_up) {
        // A process that has ended stays a zombie ("Z") until it is reaped.
        std::ifstream in(stat_path);
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t after_name = stat.rfind(')');
        if (stat.empty() || (after_name != std::string::npos && stat.compare(after_name + 2, 1, "Z") == 0)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
}

struct WindowRun {
    int exit_code = -1;
    std::vector<LoggedFrame> frames;
    double wall_seconds = 0;
};

// A window run on `display` (empty: SDL's dummy display).
WindowRun run_window(const std::string& display, std::vector<std::string> args)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-window-seek.log";
    args.insert(args.end(), {"--frame-log", log});
    const auto start = std::chrono::steady_clock::now();
    ChildResult child = run_in_window(display, AFTERGLOW_EXE, args);
    WindowRun run;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exit_code = child.exit_code;
    run.frames = read_frame_log(log);
    std::remove(log.c_str());
    return run;
}

void check_seeks_and_pause(const std::string& display)
{
    const WindowRun started = run_window(display, {"--start", "2:30", "--max-seconds", "20"});
    EXPECT_EQ(started.exit_code, 0);
    ASSERT_FALSE(started.frames.empty());
    EXPECT_EQ(golden_frame_line("o02r30", started.frames.front()), golden().at("o02r30"));

    // Right at run time 1 (order 0) goes to order 1; the show then plays on.
    // The limit leaves a slow build (sanitizers, a loaded machine) time to
    // replay to order 1 and still ends inside it (it lasts to 14.4 s).
    const WindowRun keyed = run_window(display, {"--key-at", "right:1", "--max-seconds", "13"});
    EXPECT_EQ(keyed.exit_code, 0);
    std::vector<unsigned> landed;
    for (size_t i = 1; i < keyed.frames.size(); ++i) {
        if (keyed.frames[i].index == keyed.frames[i - 1].index + 1) continue;
        landed.push_back(keyed.frames[i].position);
        EXPECT_EQ(golden_frame_line(row_name(keyed.frames[i].position), keyed.frames[i]),
                  golden().at(row_name(keyed.frames[i].position)));
    }
    EXPECT_EQ(landed, std::vector<unsigned>{0x0100});
    ASSERT_FALSE(keyed.frames.empty());
    EXPECT_EQ(keyed.frames.back().position >> 8, 1u) << "the show goes on live in order 1";

    // Paused from run time 1 to 2.5: three seconds of show take four and a
    // half, the pictures go on without a gap in show time, and the tune
    // stood still with them (about 8.87 rows a second of show time).
    const WindowRun paused = run_window(display, {"--key-at", "space:1,space:2.5", "--max-seconds", "3"});
    EXPECT_EQ(paused.exit_code, 0);
    ASSERT_FALSE(paused.frames.empty());
    EXPECT_GT(paused.frames.back().ms, 2900.0) << "the run ends after three seconds of show";
    EXPECT_GT(paused.wall_seconds, 4.4);
    double longest_gap = 0;
    for (size_t i = 1; i < paused.frames.size(); ++i)
        longest_gap = std::max(longest_gap, paused.frames[i].ms - paused.frames[i - 1].ms);
    EXPECT_LT(longest_gap, 500.0) << "a pause is time standing still, not frames dropped";
    const unsigned row = paused.frames.back().position & 0xFF;
    EXPECT_EQ(paused.frames.back().position >> 8, 0u);
    // Three seconds of show less the set-up before the tune starts (long
    // under a sanitizer) is at most 27 rows; had the tune gone on through
    // the pause it would be past 39.
    EXPECT_GE(row, 10u) << "the tune at the end of three seconds of show";
    EXPECT_LE(row, 30u) << "the tune went on during the pause";
}

}  // namespace

TEST(WindowPlayerKeys, SeekAndPauseOnTheDummyDisplay) { check_seeks_and_pause(""); }

TEST(WindowPlayerKeys, SeekAndPauseOnARealXServer)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    check_seeks_and_pause(server.display());
}

TEST(WindowLoop, EndsWhenEscEndsTheHold)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-window-loop-esc.log";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // Esc is pressed while the show is on its way to the hold, and taken
    // once it is there.
    ChildResult child =
        run_program(AFTERGLOW_EXE, {"--loop", "--start", "11:10", "--esc-at", "0.2", "--frame-log", log},
                    [](int pid) { end_after(pid, 30); });
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    ASSERT_FALSE(frames.empty());
    EXPECT_GT(frames.back().ms - frames.front().ms, 900.0) << "the show went on to its hold";
    for (size_t i = 1; i < frames.size(); ++i)
        ASSERT_GT(frames[i].index, frames[i - 1].index) << "the show started again";
    EXPECT_LT(frames.back().position, show_facts.end_position) << "the hold ended by Esc, before the end position";
}

TEST(WindowLoop, PlaysTheShowAgainFromItsFirstFrameWhenItEndsByItself)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-window-loop.log";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // Near the end of the hold; once the second run has presented a while,
    // the run is asked to end.
    ChildResult child = run_program(AFTERGLOW_EXE, {"--loop", "--start", "12:56", "--frame-log", log}, [&](int pid) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            const std::vector<LoggedFrame> frames = read_frame_log(log);
            size_t again = 0;
            for (size_t i = 1; i < frames.size(); ++i)
                if (frames[i].index < frames[i - 1].index) again = i;
            if (again > 0 && frames.size() > again + 20) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGTERM);
    });
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    size_t again = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i].index < frames[i - 1].index) again = i;
    ASSERT_GT(again, 0u) << "the show did not start again";
    // In the window the show after the start position runs on the wall
    // clock, so its last frames are its own: it ended in the first frame
    // that showed the end position's order, at whichever row a busy
    // machine let it present.
    EXPECT_EQ(frames[again - 1].position >> 8, show_facts.end_position >> 8)
        << "the first run ended as the show does, by itself";
    EXPECT_EQ(frames[again].index, 0u) << "the next begins at the show's first frame";
    EXPECT_EQ(frames[again].position, 0u);
}
