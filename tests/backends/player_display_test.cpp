// The player's on-screen display: what shows when (a change of volume for a
// moment and then a fade, a pause for as long as it lasts, the position for
// two seconds or kept up, the card of keys), and on a real X server (Xvfb;
// skipped, saying so, where none can be started) its pixels over the picture
// in the window and never in the show's own frames.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/player_display.h"
#include "tests/support/media_support.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace {

// A palette from black to white.
std::vector<uint8_t> grey_palette()
{
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 256; ++i) dac[size_t(3 * i)] = dac[size_t(3 * i + 1)] = dac[size_t(3 * i + 2)] = uint8_t(i / 4);
    return dac;
}

bool shows(const PlayerDisplay& display, uint32_t ms)
{
    static std::vector<uint32_t> layer(64000);
    static const std::vector<uint8_t> dac = grey_palette();
    return display.draw(ms, dac.data(), layer.data());
}

}  // namespace

TEST(PlayerDisplay, ShowsEachChangeForItsTimeAndThePauseWhileItLasts)
{
    PlayerDisplay display;
    PlayerState state;
    display.update(state, 0);
    EXPECT_FALSE(shows(display, 10)) << "nothing has happened";

    state.volume = 90;
    display.update(state, 1000);
    EXPECT_TRUE(shows(display, 1000));
    EXPECT_TRUE(shows(display, 2300)) << "a change shows for about a second and a half";
    EXPECT_TRUE(display.changing(2300));
    EXPECT_FALSE(shows(display, 2600)) << "and then it has faded";
    EXPECT_FALSE(display.changing(3000));

    state.paused = true;
    display.update(state, 5000);
    EXPECT_TRUE(shows(display, 60000)) << "a pause sign stays";
    state.paused = false;
    display.update(state, 60000);
    EXPECT_FALSE(shows(display, 60001));

    // A seek shows while on its way and for a moment after it lands.
    state.seeking = true;
    state.target = 0x0500;
    display.update(state, 70000);
    EXPECT_TRUE(shows(display, 80000));
    state.seeking = false;
    display.update(state, 80000);
    EXPECT_TRUE(shows(display, 81000));
    EXPECT_FALSE(shows(display, 82000));
}

TEST(PlayerDisplay, ThePositionShowsForTwoSecondsOrStaysAndTheCardToggles)
{
    PlayerDisplay display;
    display.update(PlayerState{}, 0);
    display.show_position(1000);
    EXPECT_TRUE(shows(display, 2800));
    EXPECT_FALSE(shows(display, 3100));
    display.show_position(4000);
    display.show_position(4500);  // again while shown: it stays up
    EXPECT_TRUE(shows(display, 100000));
    display.show_position(100000);  // and once more takes it away
    EXPECT_FALSE(shows(display, 100001));
    display.toggle_card();
    EXPECT_TRUE(shows(display, 200000));
    display.toggle_card();
    EXPECT_FALSE(shows(display, 200000));
}

// The layer's opaque pixels right of column `x` (the position's box grows
// that way from the left edge).
int lit_right_of(const PlayerDisplay& display, uint32_t ms, int x)
{
    std::vector<uint32_t> layer(64000);
    const std::vector<uint8_t> dac = grey_palette();
    if (!display.draw(ms, dac.data(), layer.data())) return 0;
    int lit = 0;
    for (int row = 0; row < 200; ++row)
        for (int col = x; col < 320; ++col) lit += layer[size_t(row * 320 + col)] >> 24 != 0;
    return lit;
}

TEST(PlayerDisplay, ThePositionSaysTheShowsLengthWhenItIsKnown)
{
    // The box of "ORDER 3:07  0:41" ends before column 120; " / 1:35" goes on.
    for (const uint32_t total : {0u, 95000u}) {
        PlayerDisplay display;
        PlayerState state;
        state.position = 0x0307;
        state.show_ms = 41000;
        state.total_ms = total;
        display.update(state, 0);
        display.show_position(0);
        EXPECT_EQ(lit_right_of(display, 10, 120) > 0, total > 0) << "total " << total;
    }
}

TEST(PlayerDisplay, ADisplayThatTakesOverKeepsUpWhatTheOneBeforeKept)
{
    PlayerDisplay before;
    before.update(PlayerState{}, 0);
    before.show_position(0);
    before.show_position(10);
    before.toggle_card();
    PlayerDisplay next;
    next.keep(before.position_kept(), before.card_shown());
    next.update(PlayerState{}, 0);
    EXPECT_TRUE(next.position_kept() && next.card_shown());
    EXPECT_TRUE(shows(next, 100000));
    next.toggle_card();
    next.show_position(100000);
    EXPECT_FALSE(shows(next, 100001));
}

TEST(PlayerDisplay, IsDrawnOverThePictureInTheWindowAndNeverInTheShowsFrames)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();
    Display* display = open_x_client(server.display());
    ASSERT_NE(display, nullptr);
    ScratchFolder folder("player-display");
    const std::string log = folder.path + "/frames.log", frames = folder.path + "/frames";
    XImage* image = nullptr;
    // 960 x 720: the picture fills the window, each screen pixel 3 x 3.6.
    ChildResult run = run_in_window(
        server.display(), AFTERGLOW_EXE,
        {"--size", "960x720", "--key-at", "space:1", "--frame-log", log, "--frames", frames}, [&](int pid) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            Window window = 0;
            size_t logged = 0;
            for (std::string title; std::chrono::steady_clock::now() < give_up;) {
                window = find_show_window(display, &title);
                size_t now = read_frame_log(log).size();
                // Paused, and no frame presented for a while.
                if (window && title.find("paused") != std::string::npos && now == logged && now > 0) break;
                logged = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            if (window) image = XGetImage(display, window, 0, 0, 960, 720, AllPlanes, ZPixmap);
            ::kill(pid, SIGTERM);
        });
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_NE(image, nullptr) << "the window never showed the paused show";
    const std::vector<LoggedFrame> logged = read_frame_log(log);
    ASSERT_FALSE(logged.empty());
    char name[32];
    std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(logged.back().index));
    const Png last = read_png(frames + name);
    ASSERT_TRUE(last.indexed) << "no PNG of the last frame";

    // The window's pixel at the middle of screen pixel (x, y), and the
    // show's own colour there.
    auto window_rgb = [&](int x, int y) {
        unsigned long p = XGetPixel(image, x * 3 + 1, (2 * y + 1) * 720 / 400);
        return static_cast<uint32_t>(p & 0xFFFFFF);
    };
    auto frame_rgb = [&](int x, int y) {
        const uint8_t* c = &last.palette[size_t(3 * last.pixels[size_t(y * 320 + x)])];
        return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    };
    // The pause sign's box covers screen pixels 8 to 27 across and down;
    // everywhere else the window shows the show's frame exactly.
    int outside_differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if ((x < 8 || x >= 28 || y < 8 || y >= 28) && window_rgb(x, y) != frame_rgb(x, y)) ++outside_differ;
    EXPECT_EQ(outside_differ, 0) << "the window does not show the show's frame around the display";
    // The sign's two bars: one colour, not the frame's.
    std::set<uint32_t> bar_colours;
    int bar_differs = 0, bar_pixels = 0;
    for (int y = 12; y < 24; ++y)
        for (int x : {13, 14, 15, 16, 19, 20, 21, 22}) {
            ++bar_pixels;
            bar_colours.insert(window_rgb(x, y));
            if (window_rgb(x, y) != frame_rgb(x, y)) ++bar_differs;
        }
    EXPECT_EQ(bar_colours.size(), 1u) << "the pause sign's bars are not of one colour";
    EXPECT_GT(bar_differs, bar_pixels * 9 / 10) << "the pause sign is in the show's frame, or not in the window";
    XDestroyImage(image);
    XCloseDisplay(display);
}
