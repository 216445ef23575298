// The window's own manners on a real X server (Xvfb, no window manager;
// skipped, saying so, where none can be started): q and Ctrl+Q end the show
// at once, through its normal shutdown; a display that goes away ends the
// run with the code of a missing device and one line, its frame log
// complete; fullscreen covers the whole screen even with nobody to grant it;
// a window asked larger than the screen is fitted, saying so.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/media_support.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

// Waits until the show's window is there and shows frames; 0 if it never does.
Window wait_for_window(Display* display, const std::string& log)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        Window found = find_show_window(display);
        if (found && !read_frame_log(log).empty()) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

}  // namespace

TEST(WindowManners, QAndCtrlQEndTheShowAtOnce)
{
    struct Case {
        const char* name;
        unsigned state;
    } cases[] = {{"q", 0}, {"Ctrl+Q", ControlMask}};
    for (const Case& c : cases) {
        XServer server;
        if (server.display().empty()) GTEST_SKIP() << server.missing();
        ScratchFolder folder("window-quit");
        const std::string log = folder.path + "/frames.log";
        Display* display = open_x_client(server.display());
        ASSERT_NE(display, nullptr);
        ChildResult run =
            run_in_window(server.display(), AFTERGLOW_EXE, {"--max-seconds", "60", "--frame-log", log}, [&](int) {
                Window window = wait_for_window(display, log);
                if (window) send_key(display, window, XK_q, c.state);
            });
        XCloseDisplay(display);
        EXPECT_EQ(run.exit_code, 0) << c.name;
        const std::vector<LoggedFrame> frames = read_frame_log(log);
        ASSERT_FALSE(frames.empty()) << c.name;
        EXPECT_LT(frames.back().ms, 30000.0) << c.name << " did not end the show";
    }
}

TEST(WindowManners, ADisplayThatGoesAwayEndsTheRunWithOneLine)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    ScratchFolder folder("window-lost");
    const std::string log = folder.path + "/frames.log";
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    bool showed = false;
    const std::string errors = folder.path + "/errors.txt";
    ChildResult run =
        run_in_window(server.display(), "/bin/sh",
                      {"-c", "exec \"$0\" --frame-log \"$1\" 2>\"$2\"", AFTERGLOW_EXE, log, errors}, [&](int) {
                          showed = wait_for_window(display, log) != 0;
                          XCloseDisplay(display);
                          server.stop();
                      });
    ASSERT_TRUE(showed);
    EXPECT_EQ(run.exit_code, 69);
    const std::vector<uint8_t> said = file_bytes(errors);
    EXPECT_EQ(std::string(said.begin(), said.end()), "afterglow: the display went away\n");
    const std::vector<uint8_t> bytes = file_bytes(log);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n') << "the frame log ends on a whole line";
}

namespace {

// The show's window's place and size after it has shown frames a while.
XWindowAttributes settled_window(Display* display, const std::string& log)
{
    XWindowAttributes attributes{};
    Window window = wait_for_window(display, log);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (window) XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

}  // namespace

TEST(WindowManners, FullscreenCoversTheScreenWithoutAWindowManagerAndATooLargeWindowIsFitted)
{
    struct Case {
        const char* option;
        int x, y, width, height;  // the window's place and size on the 1024 x 768 screen
        const char* said;         // on standard error
    } cases[] = {
        {"--fullscreen", 0, 0, 1024, 768, ""},
        {"--size=4000x3000", 0, 0, 1024, 768,
         "afterglow: a 4000x3000 window does not fit the screen's 1024x768: opened at 1024x768\n"},
    };
    for (const Case& c : cases) {
        XServer server("1024x768x24");
        if (server.display().empty()) GTEST_SKIP() << server.missing();
        ScratchFolder folder("window-screen");
        const std::string log = folder.path + "/frames.log", errors = folder.path + "/errors.txt";
        Display* display = open_x_client(server.display());
        ASSERT_NE(display, nullptr);
        XWindowAttributes seen{};
        ChildResult run = run_in_window(
            server.display(), "/bin/sh",
            {"-c", "exec \"$0\" \"$1\" --frame-log \"$2\" 2>\"$3\"", AFTERGLOW_EXE, c.option, log, errors},
            [&](int pid) {
                seen = settled_window(display, log);
                ::kill(pid, SIGTERM);
            });
        XCloseDisplay(display);
        EXPECT_EQ(run.exit_code, 0) << c.option;
        EXPECT_EQ(seen.x, c.x) << c.option;
        EXPECT_EQ(seen.y, c.y) << c.option;
        EXPECT_EQ(seen.width, c.width) << c.option;
        EXPECT_EQ(seen.height, c.height) << c.option;
        const std::vector<uint8_t> said = file_bytes(errors);
        EXPECT_EQ(std::string(said.begin(), said.end()), c.said) << c.option;
    }
}
