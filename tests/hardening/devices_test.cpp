// Missing and failing devices: no display, an audio device that cannot be
// opened, and one that is lost while the show plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/host.h"
#include "tests/hardening/program_runs.h"
#include "tests/support/frame_log.h"
#include "tests/support/x_server.h"

namespace {

long file_size(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

}  // namespace

TEST(NoDisplay, GivesOneClearLineAndTheNoDeviceExitCode)
{
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* reason;  // what the line must say after "no display: "
    };
    // A display number our own server holds (it picked a free one itself),
    // asked for over TCP, where that server does not listen: no other
    // server can have the number, so nothing answers there.
    XServer server;
    std::vector<Case> cases = {
        {"no display server named",
         {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"},
         "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"video initialisation failing", {"SDL_VIDEODRIVER=no_such_driver"}, ""},
    };
    if (!server.display().empty())
        cases.push_back({"a display server that is not there",
                         {"DISPLAY=127.0.0.1" + server.display(), "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"},
                         ""});
    else std::printf("a display server that is not there: not tried, %s\n", server.missing().c_str());
    for (const Case& c : cases) {
        RunSetup setup;
        setup.environment = c.environment;
        // Should a window open after all, the run ends soon and says so.
        ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--max-seconds", "2"}, setup);
        EXPECT_EQ(run.exit_code, exit_no_device) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        std::string prefix = std::string("afterglow: no display: ") + c.reason;
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": one line, " << run.err;
    }
}

TEST(AudioDeviceThatCannotBeOpened, PlaysTheShowWithoutSoundAndSaysSoInOneLine)
{
    // A driver SDL does not have, and ALSA asked for a card that is not
    // there (whose library prints its own complaints unless kept quiet).
    const std::vector<std::string> drivers[] = {{"SDL_AUDIODRIVER=no_such_driver"},
                                                {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:29,0"}};
    for (const std::vector<std::string>& driver : drivers) {
        std::string log = scratch_path("frames.log");
        RunSetup setup;
        // The dummy video driver keeps the display out of the test, so the audio driver added
        // below is the only device that fails.
        setup.environment = {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"};
        setup.environment.insert(setup.environment.end(), driver.begin(), driver.end());
        ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--max-seconds", "9", "--frame-log", log}, setup);
        EXPECT_EQ(run.exit_code, 0) << driver[0];
        EXPECT_EQ(run.out, "") << driver[0];
        EXPECT_EQ(run.err.rfind("afterglow: no audio device (", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("): playing without sound; --no-sound plays as without a sound card\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        std::vector<LoggedFrame> frames = read_frame_log(log);
        ASSERT_FALSE(frames.empty()) << driver[0];
        EXPECT_GT(frames.back().ms, 8800.0) << "pictures until the end of the run";
        // The high byte of the position is the order. Reaching order 1 shows that the tune
        // advances although no device asks for samples.
        EXPECT_EQ(frames.back().position >> 8, 1u) << "the tune runs on the clock into order 1";
    }
}

TEST(NoSoundOption, GivesTheShowWithoutASoundCard)
{
    std::string log = scratch_path("frames.log");
    RunSetup setup;
    // The driver that does not exist acts as a probe: trying to open it would put a line on the
    // error output, which must stay empty.
    setup.environment = {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no_such_driver"};
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--no-sound", "--max-seconds", "9", "--frame-log", log}, setup);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "") << "no device is asked for";
    std::vector<LoggedFrame> frames = read_frame_log(log);
    ASSERT_FALSE(frames.empty());
    EXPECT_GT(frames.back().ms, 8800.0) << "pictures until the end of the run";
    // This is the difference from a device that fails to open: there the tune runs on the clock,
    // here the position never leaves 0.
    for (const LoggedFrame& f : frames) ASSERT_EQ(f.position, 0u) << "without a sound card the show waits in order 0";
}

TEST(AudioDeviceLostMidShow, NeitherStopsThePicturesNorTheTuneNorHangs)
{
    // The audio output writes to a file that may not grow past about one
    // second of sound; after that every write fails and the output reports
    // the device lost.
    std::string audio = scratch_path("audio.raw");
    std::string log = scratch_path("frames.log");
    bool ended = false;
    RunSetup setup;
    setup.environment = window_without_hardware(audio);
    // A write beyond the file size limit raises SIGXFSZ, which would end the program. Ignoring the
    // signal, which the program inherits from the shell, turns it into a failed write that the
    // audio output can report.
    setup.shell_prefix = "ulimit -f 400; trap '' XFSZ";
    // The wait is bounded, so a show that hangs is reported through ended rather than blocking the
    // test. The flag is captured by reference and read only after the run has returned.
    setup.while_running = [&](int pid) { ended = ends_within(pid, 60); };
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--max-seconds", "9", "--frame-log", log}, setup);
    ASSERT_TRUE(ended) << "the show hung after losing its audio device";
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    // The bound lies above the limit set for the file but well below nine seconds of sound, so a
    // larger file means that the limit did not take hold.
    EXPECT_LT(file_size(audio), 600000) << "the device was never lost";

    std::vector<LoggedFrame> frames = read_frame_log(log);
    ASSERT_FALSE(frames.empty());
    EXPECT_GT(frames.back().ms, 8800.0) << "pictures until the end of the run";
    // Bounds loose enough for a loaded machine, tight enough for a stall.
    double longest_gap = 0, gap_at = 0;
    size_t after_the_loss = 0;
    // Starts at the second frame because each gap is measured from the frame before; gap_at keeps
    // the time at which the longest one began.
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].ms - frames[i - 1].ms > longest_gap) {
            longest_gap = frames[i].ms - frames[i - 1].ms;
            gap_at = frames[i - 1].ms;
        }
        // The limit is reached after about one second of sound, so frames later than 2000 ms were
        // shown without the device.
        if (frames[i].ms > 2000.0) ++after_the_loss;
    }
    EXPECT_LT(longest_gap, 2000.0) << "the pictures stalled at " << gap_at << " ms";
    EXPECT_GT(after_the_loss, 100u) << "pictures after the device was lost";
    // The device was lost in order 0, so reaching order 1 shows that the tune carried on without
    // it.
    EXPECT_GE(frames.back().position >> 8, 1u) << "the tune went on into order 1";
}
