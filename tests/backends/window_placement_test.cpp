// The window on a real X server (Xvfb, no window manager), as xwininfo sees
// it: the first window fits the screen it opens on at 4:3, --size is obeyed,
// and the title says when the show is paused. (Fullscreen without a window
// manager is window_manners_test.cpp's.)
// Skipped, saying so, without Xvfb or xwininfo (Debian package x11-utils).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/media_support.h"
#include "tests/support/x_server.h"

namespace {

struct Seen {
    int width = 0, height = 0;
    std::vector<std::string> titles;  // every title the window had while watched
};

// Runs the show in a window on `display` for a few seconds and watches the
// window's size and title.
Seen watch_window(const std::string& display, const std::vector<std::string>& args)
{
    Seen seen;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    std::vector<std::string> all = {"--max-seconds", "3"};
    all.insert(all.end(), args.begin(), args.end());
    ChildResult run = run_program(AFTERGLOW_EXE, all, [&](int) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < give_up) {
            // Lines such as: 0x200001 "afterglow": ("afterglow" "afterglow")  960x720+160+152  +160+152
            std::istringstream tree(shell_output("DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null"));
            for (std::string line; std::getline(tree, line);) {
                size_t open = line.find("\"afterglow");
                size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                size_t after = close == std::string::npos ? close : line.find(')', close);
                if (after == std::string::npos) continue;
                int width = 0, height = 0;
                if (std::sscanf(line.c_str() + after + 1, " %dx%d+", &width, &height) != 2) continue;
                std::string title = line.substr(open + 1, close - open - 1);
                if (seen.titles.empty() || seen.titles.back() != title) seen.titles.push_back(title);
                seen.width = width;
                seen.height = height;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (const char* name : {"DISPLAY", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    EXPECT_EQ(run.exit_code, 0);
    return seen;
}

}  // namespace

TEST(WindowPlacement, FitsTheScreenObeysSizeAndSaysWhenPaused)
{
    if (std::system("command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no way to see the window: xwininfo is not installed (Debian package x11-utils)";
    struct Case {
        const char* screen;
        std::vector<std::string> args;
        int width, height;
    };
    const Case cases[] = {
        {"1280x1024x24", {}, 960, 720},
        {"1280x720x24", {}, 864, 648},
        {"1280x720x24", {"--size", "640x400"}, 640, 400},
    };
    for (const Case& c : cases) {
        XServer server(c.screen);
        if (server.display().empty()) GTEST_SKIP() << server.missing();
        const Seen seen = watch_window(server.display(), c.args);
        EXPECT_EQ(seen.width, c.width) << c.screen;
        EXPECT_EQ(seen.height, c.height) << c.screen;
    }
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    const Seen paused = watch_window(server.display(), {"--key-at", "space:0.8,space:2"});
    EXPECT_NE(std::find(paused.titles.begin(), paused.titles.end(), "afterglow (paused: Space resumes)"),
              paused.titles.end())
        << "the title never said the show was paused";
    ASSERT_FALSE(paused.titles.empty());
    EXPECT_EQ(paused.titles.back(), "afterglow") << "the title after the pause";
}
