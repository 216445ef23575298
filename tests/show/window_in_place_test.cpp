// Seeks and loops in the window go to their moment with the window left as
// it is: presses during a seek add up (ten quick presses go ten orders, each
// landing on the uninterrupted show's frame), a pause survives a seek, and
// on a real X server (Xvfb; skipped, saying so, where none can be started)
// the window a user moved and resized keeps its place, its size and its
// identity across a loop and a seek asked for by a real key press.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/show/golden.h"
#include "tests/support/frame_log.h"
#include "tests/support/media_support.h"
#include "tests/support/test_host.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

std::string scratch_log(const char* name)
{
    return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name + ".log";
}

// The frames where the frame index jumps: each the first of a seek.
std::vector<LoggedFrame> landings(const std::vector<LoggedFrame>& frames)
{
    std::vector<LoggedFrame> landed;
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i].index != frames[i - 1].index + 1) landed.push_back(frames[i]);
    return landed;
}

// Waits (at most `seconds`) until `done` holds for the frame log.
bool wait_for_log(const std::string& log, int seconds, const std::function<bool(const std::vector<LoggedFrame>&)>& done)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < give_up) {
        if (done(read_frame_log(log))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(WindowSeekInPlace, TenQuickPressesGoTenOrders)
{
    const std::string log = scratch_log("ten-presses");
    // Ten presses a tenth of a second apart from run time 1, the later ones
    // while the replay is on its way; order 10 begins at show time 72.2 s.
    ChildResult child = run_in_window("", AFTERGLOW_EXE,
                                      {"--key-at",
                                       "right:1,right:1.1,right:1.2,right:1.3,right:1.4,right:1.5,right:1.6,right:1.7,"
                                       "right:1.8,right:1.9",
                                       "--max-seconds", "74", "--frame-log", log});
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    const std::vector<LoggedFrame> landed = landings(frames);
    ASSERT_FALSE(landed.empty());
    for (const LoggedFrame& frame : landed)
        EXPECT_EQ(golden_frame_line(row_name(frame.position), frame), golden().at(row_name(frame.position)));
    EXPECT_EQ(landed.back().position, 0x0A00u) << "ten presses from order 0";
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().position >> 8, 10u);
}

TEST(WindowSeekInPlace, RightInTheLastOrderDoesNothing)
{
    const std::string log = scratch_log("last-order");
    ChildResult child = run_in_window(
        "", AFTERGLOW_EXE, {"--start", "12:7", "--key-at", "right:0.5", "--max-seconds", "95", "--frame-log", log});
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(golden_frame_line("o12r07", frames.front()), golden().at("o12r07"));
    EXPECT_TRUE(landings(frames).empty()) << "the show went back to the start of its last order";
}

TEST(WindowSeekInPlace, APauseSurvivesASeek)
{
    const std::string log = scratch_log("paused-seek");
    // Paused at run time 1, then sent to order 1: it lands there paused,
    // with one frame shown, until it is asked to end.
    ChildResult child =
        run_in_window("", AFTERGLOW_EXE, {"--key-at", "space:1,right:1.5", "--frame-log", log}, [&](int pid) {
            wait_for_log(log, 60, [](const std::vector<LoggedFrame>& frames) { return !landings(frames).empty(); });
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::kill(pid, SIGTERM);
        });
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    const std::vector<LoggedFrame> landed = landings(frames);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(golden_frame_line("o01r00", landed.front()), golden().at("o01r00"));
    EXPECT_EQ(frames.back().index, landed.front().index) << "the show played on after the seek";
}

namespace {

struct Placement {
    Window window = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    bool operator==(const Placement&) const = default;
};

Placement placement_of(Display* display)
{
    Placement seen;
    seen.window = find_show_window(display);
    if (!seen.window) return seen;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, seen.window, &attributes)) {
        seen.x = attributes.x;
        seen.y = attributes.y;
        seen.width = static_cast<unsigned>(attributes.width);
        seen.height = static_cast<unsigned>(attributes.height);
    }
    return seen;
}

}  // namespace

TEST(WindowSeekInPlace, TheWindowKeepsItsPlaceSizeAndIdentityOnARealXServer)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    const std::string log = scratch_log("in-place");
    std::set<Window> windows;
    Placement moved, after_loop, after_seek;
    // Near the end of the hold: the show loops, then a real Right press
    // sends it to order 1.
    ChildResult child = run_in_window(
        server.display(), AFTERGLOW_EXE, {"--loop", "--start", "12:56", "--frame-log", log}, [&](int pid) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            Window window = 0;
            while (!window && std::chrono::steady_clock::now() < give_up) {
                window = find_show_window(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (window) {
                // As a user would with a window manager: somewhere else, another size.
                XMoveResizeWindow(display, window, 37, 45, 500, 375);
                XSync(display, False);
                moved = placement_of(display);
                windows.insert(moved.window);
            }
            auto restarted = [](const std::vector<LoggedFrame>& frames) {
                for (size_t i = 1; i < frames.size(); ++i)
                    if (frames[i].index < frames[i - 1].index) return frames.size() > i + 20;
                return false;
            };
            auto watch_until = [&](const std::function<bool(const std::vector<LoggedFrame>&)>& done) {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (std::chrono::steady_clock::now() < limit && !done(read_frame_log(log))) {
                    Placement now = placement_of(display);
                    windows.insert(now.window);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            };
            watch_until(restarted);
            after_loop = placement_of(display);
            send_key(display, after_loop.window, XK_Right);
            watch_until([](const std::vector<LoggedFrame>& frames) {
                for (const LoggedFrame& frame : frames)
                    if (frame.position >= 0x0100 && frame.position < 0x0200) return true;
                return false;
            });
            after_seek = placement_of(display);
            windows.insert(after_seek.window);
            ::kill(pid, SIGTERM);
        });
    XCloseDisplay(display);
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    ASSERT_NE(moved.window, 0u) << "the window never appeared";
    EXPECT_EQ(moved.width, 500u);
    EXPECT_EQ(moved.height, 375u);
    EXPECT_EQ(after_loop, moved) << "the loop moved, resized or made the window again";
    EXPECT_EQ(after_seek, moved) << "the seek moved, resized or made the window again";
    windows.erase(0);
    EXPECT_EQ(windows.size(), 1u) << "another window was made";
    bool landed_in_order_1 = false;
    for (const LoggedFrame& frame : landings(frames))
        if (frame.position == 0x0100) {
            landed_in_order_1 = true;
            EXPECT_EQ(golden_frame_line("o01r00", frame), golden().at("o01r00"));
        }
    EXPECT_TRUE(landed_in_order_1) << "the real key press did not reach the show";
}

TEST(WindowSeekInPlace, RealPressesAddUpAndAHeldKeyStepsAtItsOwnPace)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    const std::string log = scratch_log("real-presses");
    auto live_in = [&](unsigned order) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            const std::vector<LoggedFrame> frames = read_frame_log(log);
            if (!frames.empty() && frames.back().position >> 8 == order) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    bool reached_ten = false;
    double held_seconds = 0;
    ChildResult child = run_in_window(server.display(), AFTERGLOW_EXE, {"--frame-log", log}, [&](int pid) {
        Window window = 0;
        if (live_in(0)) window = find_show_window(display);
        if (window) {
            // Ten presses a tenth of a second apart, most while a seek is on its way.
            for (int press = 0; press < 10; ++press) {
                send_key(display, window, XK_Right);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            reached_ten = live_in(10);
            // Left held for about two seconds: twenty repeats a second.
            const auto held_from = std::chrono::steady_clock::now();
            for (int repeat = 0; repeat < 40; ++repeat) {
                send_key_event(display, window, XK_Left, KeyPress);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            send_key_event(display, window, XK_Left, KeyRelease);
            held_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - held_from).count();
            std::this_thread::sleep_for(std::chrono::seconds(3));
        }
        ::kill(pid, SIGTERM);
    });
    XCloseDisplay(display);
    EXPECT_EQ(child.exit_code, 0);
    const std::vector<LoggedFrame> frames = read_frame_log(log);
    std::remove(log.c_str());
    EXPECT_TRUE(reached_ten) << "ten presses from order 0 did not go to order 10";
    const std::vector<LoggedFrame> landed = landings(frames);
    for (const LoggedFrame& frame : landed)
        EXPECT_EQ(golden_frame_line(row_name(frame.position), frame), golden().at(row_name(frame.position)));
    ASSERT_FALSE(landed.empty());
    // A held order key steps one order every quarter second at most,
    // however its repeats came (a busy machine holds it longer than two
    // seconds: what counts is how long it was held), and at least once.
    const unsigned order = landed.back().position >> 8;
    const int most_steps = static_cast<int>(held_seconds / 0.25) + 1;
    EXPECT_GE(static_cast<int>(order), 10 - most_steps)
        << "the held key went faster than its pace, held " << held_seconds << " s";
    EXPECT_LE(order, 9u) << "the held key did not step";
}
