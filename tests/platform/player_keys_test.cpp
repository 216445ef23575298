// The player's own keys, scripted with --key-at: a pause holds the show's
// time still (its frame log is the uninterrupted one, and keys pressed while
// paused act at the moment of the pause); the volume and muting change what
// the audio device plays and never what a WAV holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/media_support.h"

namespace {

// The frame log of a headless run with these scripted keys.
std::string logged_run(const std::vector<double>& esc_at, const std::vector<ScriptedKey>& keys)
{
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-player-keys.log";
    ChildResult child = run_in_child([&] {
        RunOptions options;
        options.frame_log = log;
        options.esc_at = esc_at;
        options.key_at = keys;
        options.headless = true;
        run_afterglow(options);
    });
    EXPECT_EQ(child.exit_code, 0) << child.output;
    std::vector<uint8_t> bytes = file_bytes(log);
    std::remove(log.c_str());
    return std::string(bytes.begin(), bytes.end());
}

std::vector<int16_t> samples_of(const std::vector<uint8_t>& bytes, size_t skip = 0)
{
    std::vector<int16_t> samples((bytes.size() - std::min(skip, bytes.size())) / 2);
    std::memcpy(samples.data(), bytes.data() + skip, samples.size() * 2);
    return samples;
}

// What the device plays in a window run on SDL's dummy display, with the
// sound written to a file by SDL's disk output.
std::vector<int16_t> device_output(const std::vector<std::string>& args, int start_gain = 256)
{
    ScratchFolder folder("device-output");
    const std::string sound = folder.path + "/device.raw";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    std::vector<std::string> all = {"--max-seconds", "3"};
    all.insert(all.end(), args.begin(), args.end());
    RunResult run = run_afterglow(folder.path, all);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The output writes silence while the device waits for the tune to
    // start, for as long as the set-up takes: the sound is compared from
    // the first sample at 512 (at full gain; one at `start_gain` has the
    // same first sample at that gain's share of 512, truncation and all).
    std::vector<int16_t> samples = samples_of(file_bytes(sound));
    const int threshold = 512 * start_gain / 256;
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < threshold) ++first;
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first & ~size_t{1}));
    return samples;
}

}  // namespace

TEST(PlayerPause, LeavesTheFrameLogAsTheUninterruptedShows)
{
    const std::string plain = logged_run({}, {});
    const std::string paused = logged_run(
        {}, {{PlayerKey::pause, 10}, {PlayerKey::pause, 13.5}, {PlayerKey::pause, 40}, {PlayerKey::pause, 40.2}});
    ASSERT_GT(plain.size(), 6000u * 40u) << "a frame log of the whole show";
    EXPECT_TRUE(plain == paused) << "a pause changed what the show presents or when";
}

TEST(PlayerPause, HoldsTheShowsTimeSoKeysPressedMeanwhileActWhenItResumes)
{
    // Esc at run time 12 and 18.5, during and after a pause from 10 to 13.5:
    // the show sees them at its own times 10 and 15.
    const std::string at_show_times = logged_run({10, 15}, {});
    const std::string with_pause = logged_run({12, 18.5}, {{PlayerKey::pause, 10}, {PlayerKey::pause, 13.5}});
    const std::string without_pause = logged_run({12, 18.5}, {});
    EXPECT_TRUE(with_pause == at_show_times) << "Esc in a pause did not act at the pause's moment";
    EXPECT_FALSE(with_pause == without_pause) << "the pause held nothing";
}

TEST(PlayerVolume, ScalesTheDeviceOutput)
{
    // A key acts at the first block the device pulls after the window has
    // taken it, which depends on how busy the machine is; so the sound is
    // the unchanged one up to some sample, with half a second of the tune still
    // to come, and from there on exactly the scaled one.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int gain;      // of 256, once the change is made
        bool pressed;  // by a key during the run, not set from the start
    };
    const std::vector<int16_t> full = device_output({});
    const Case cases[] = {
        {"--volume 50", {"--volume", "50"}, 128, false},
        {"minus pressed", {"--key-at", "minus:1"}, 230, true},
        {"muted", {"--key-at", "m:1"}, 0, true},
    };
    ASSERT_GT(full.size(), 2u * music_rate) << "a second of sound from the device";
    for (const Case& c : cases) {
        const std::vector<int16_t> changed = device_output(c.args, c.pressed ? 256 : c.gain);
        // The closing ramp at the end is left out.
        const size_t to = std::min(full.size(), changed.size()) - 4096;
        size_t from = 0;
        if (c.pressed) {
            while (from < to && changed[from] == full[from]) ++from;
            EXPECT_GT(from, 4096u) << c.name << ": the sound changed before the key";
        }
        ASSERT_GT(to, from + music_rate) << c.name << ": the change came without half a second of the tune after it";
        size_t differing = 0, nonzero = 0;
        for (size_t i = from; i < to; ++i) {
            differing += changed[i] != static_cast<int16_t>(full[i] * c.gain / 256);
            nonzero += full[i] != 0;
        }
        EXPECT_EQ(differing, 0u) << c.name;
        EXPECT_GT(nonzero, (to - from) / 2) << c.name << ": the tune is heard";
    }
}

TEST(PlayerVolume, NeverChangesTheWav)
{
    ScratchFolder folder("volume-wav");
    RunResult plain = run_afterglow(folder.path, {"--wav", "plain.wav", "--max-seconds", "3"});
    RunResult keyed =
        run_afterglow(folder.path, {"--wav", "keyed.wav", "--max-seconds", "3", "--key-at", "minus:0.5,minus:1,m:2"});
    ASSERT_EQ(plain.exit_code, 0) << plain.errors;
    ASSERT_EQ(keyed.exit_code, 0) << keyed.errors;
    const std::vector<uint8_t> a = file_bytes(folder.path + "/plain.wav");
    const std::vector<uint8_t> b = file_bytes(folder.path + "/keyed.wav");
    ASSERT_GT(a.size(), 3u * music_rate * 4u);
    EXPECT_TRUE(a == b) << "the volume keys changed the WAV";
}
