// Esc presses scripted with --esc-at reach the show in the window as they do
// headless (SDL's dummy display: no display server needed): the first ends
// the main part, the second the finale's hold, and the fade-out follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/media_support.h"

TEST(WindowKeys, ScriptedEscEndsTheMainPartThenTheHold)
{
    ScratchFolder folder("window-esc");
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Without a sound card the show would wait in order 0 until the time is up.
    RunResult run = run_afterglow(
        folder.path, {"--no-sound", "--esc-at", "0.5,2", "--max-seconds", "20", "--frame-log", "frames.log"});
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<LoggedFrame> frames = read_frame_log(folder.path + "/frames.log");
    ASSERT_GT(frames.size(), 100u);
    // The second press ends the hold; the 64 frames of the fade-out follow.
    const LoggedFrame& last = frames.back();
    EXPECT_GT(last.ms, 2000.0);
    EXPECT_LT(last.ms, 10000.0) << "the hold did not end at the second press";
    // Scripted keys keep the run's clock, which starts with the back end a
    // little before the show's own: on a slow start (a sanitized build) the
    // second press lands a few milliseconds before show time 2 s.
    const LoggedFrame& first_of_fade = frames[frames.size() - 64];
    EXPECT_GT(first_of_fade.ms, 1950.0) << "the hold ended before the second press";
    EXPECT_LT(first_of_fade.ms, 4000.0) << "the hold went on after the second press";
    for (const LoggedFrame& f : frames) EXPECT_EQ(f.position, 0u) << "no sound card: order 0 throughout";
}
