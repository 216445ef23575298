// The player's keys in the window, on SDL's dummy display and on a real X
// server (Xvfb; skipped, saying so, where none can be started), with the
// sound played by SDL's file-writing output at the pace of a card: --start
// and the order keys land on the uninterrupted show's frame (golden table),
// and a pause stops the picture and the tune together.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/frame_log.h"
#include "tests/support/golden_table.h"
#include "tests/support/test_host.h"
#include "tests/support/x_server.h"

namespace {

const std::map<std::string, std::string>& golden()
{
    static const std::map<std::string, std::string> table =
        read_golden_table(std::string(AFTERGLOW_GOLDEN_DIR) + "/frames.txt");
    return table;
}

std::string row_name(unsigned position)
{
    char name[16];
    std::snprintf(name, sizeof name, "o%02ur%02u", position >> 8, position & 0xFF);
    return name;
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
    if (display.empty()) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::unsetenv("DISPLAY");
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    args.insert(args.end(), {"--frame-log", log});
    const auto start = std::chrono::steady_clock::now();
    ChildResult child = run_program(AFTERGLOW_EXE, args);
    WindowRun run;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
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
    const WindowRun keyed = run_window(display, {"--key-at", "right:1", "--max-seconds", "9"});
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
    ASSERT_GT(paused.frames.size(), 100u);
    EXPECT_GT(paused.wall_seconds, 4.4);
    double longest_gap = 0;
    for (size_t i = 1; i < paused.frames.size(); ++i)
        longest_gap = std::max(longest_gap, paused.frames[i].ms - paused.frames[i - 1].ms);
    EXPECT_LT(longest_gap, 500.0) << "a pause is time standing still, not frames dropped";
    const unsigned row = paused.frames.back().position & 0xFF;
    EXPECT_EQ(paused.frames.back().position >> 8, 0u);
    EXPECT_GE(row, 20u) << "the tune at the end of three seconds of show";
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
