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

// Sets the environment for a window on `display` with the sound going
// nowhere at a card's pace.
void use_display(const std::string& display)
{
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

void forget_display()
{
    for (const char* name : {"DISPLAY", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
}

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
        use_display(server.display());
        ChildResult run = run_program(AFTERGLOW_EXE, {"--max-seconds", "60", "--frame-log", log}, [&](int) {
            Window window = wait_for_window(display, log);
            if (window) send_key(display, window, XK_q, c.state);
        });
        forget_display();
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
    use_display(server.display());
    const std::string errors = folder.path + "/errors.txt";
    ChildResult run =
        run_program("/bin/sh", {"-c", "exec \"$0\" --frame-log \"$1\" 2>\"$2\"", AFTERGLOW_EXE, log, errors}, [&](int) {
            showed = wait_for_window(display, log) != 0;
            XCloseDisplay(display);
            server.stop();
        });
    forget_display();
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

TEST(WindowManners, FullscreenWithoutAWindowManagerCoversTheScreen)
{
    XServer server("1024x768x24");
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    ScratchFolder folder("window-fullscreen");
    const std::string log = folder.path + "/frames.log";
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    XWindowAttributes seen{};
    use_display(server.display());
    ChildResult run = run_program(AFTERGLOW_EXE, {"--fullscreen", "--frame-log", log}, [&](int pid) {
        seen = settled_window(display, log);
        ::kill(pid, SIGTERM);
    });
    forget_display();
    XCloseDisplay(display);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(seen.x, 0);
    EXPECT_EQ(seen.y, 0);
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
}

TEST(WindowManners, AWindowLargerThanTheScreenIsFittedAndSaysSo)
{
    XServer server("1024x768x24");
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    ScratchFolder folder("window-too-large");
    const std::string log = folder.path + "/frames.log", errors = folder.path + "/errors.txt";
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    XWindowAttributes seen{};
    use_display(server.display());
    ChildResult run = run_program(
        "/bin/sh", {"-c", "exec \"$0\" --size 4000x3000 --frame-log \"$1\" 2>\"$2\"", AFTERGLOW_EXE, log, errors},
        [&](int pid) {
            seen = settled_window(display, log);
            ::kill(pid, SIGTERM);
        });
    forget_display();
    XCloseDisplay(display);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_GE(seen.x, 0);
    EXPECT_GE(seen.y, 0);
    const std::vector<uint8_t> said = file_bytes(errors);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "afterglow: a 4000x3000 window does not fit the screen's 1024x768: opened at 1024x768\n");
}
