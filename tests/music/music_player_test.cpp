/*
 * Holds the music player to libxmp's own playback of the same tune. Two helpers run the tune in a
 * separate libxmp context: one lists where each player tick begins and its position, the other
 * collects the mixed samples. The first test steps the clock through the tune and compares
 * positions with that list; the last compares the sound an observer receives with that mix, sample
 * for sample. Playing takes a fixed order: assets, music_init, music_load, music_start, then waits
 * on the clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <xmp.h>

#include "assets/assets.h"
#include "music/music.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

// A player tick lasts from its first frame to the next span's. The position has the order in the
// high byte and the row in the low one: order 2, row 5 is 0x0205.
struct Span {
    uint64_t first_frame;
    uint16_t position;
};

// libxmp's own account of the tune: which order and row each player tick
// plays, frame by frame, rendered by a context of its own.
std::vector<Span> libxmp_timeline(const uint8_t* module, uint32_t size, uint64_t frames)
{
    std::vector<Span> spans;
    xmp_context context = xmp_create_context();
    // ASSERT needs a function that returns nothing, so EXPECT records a failure here and the
    // function goes on.
    EXPECT_EQ(xmp_load_module_from_memory(context, const_cast<uint8_t*>(module), size), 0);
    EXPECT_EQ(xmp_start_player(context, music_rate, 0), 0);
    uint64_t done = 0;
    while (done < frames && xmp_play_frame(context) == 0) {
        xmp_frame_info info;
        xmp_get_frame_info(context, &info);
        spans.push_back({done, static_cast<uint16_t>(info.pos << 8 | info.row)});
        // Format 0 is 16-bit stereo, 4 bytes to a frame, so a 3,528-byte buffer moves `done` on by
        // 882. It is added after the push because a span holds the tick's start.
        done += static_cast<uint64_t>(info.buffer_size) / 4;
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return spans;
}

// libxmp's own mix of the tune's first `frames` frames, as the player sets
// it up.
std::vector<int16_t> libxmp_mix(const uint8_t* module, uint32_t size, size_t frames)
{
    std::vector<int16_t> mix;
    xmp_context context = xmp_create_context();
    EXPECT_EQ(xmp_load_module_from_memory(context, const_cast<uint8_t*>(module), size), 0);
    EXPECT_EQ(xmp_start_player(context, music_rate, 0), 0);
    // libxmp takes these two settings only once the player is started.
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    xmp_set_player(context, XMP_PLAYER_MIX, music_stereo_mix);
    while (mix.size() < 2 * frames && xmp_play_frame(context) == 0) {
        xmp_frame_info info;
        xmp_get_frame_info(context, &info);
        const int16_t* samples = static_cast<const int16_t*>(info.buffer);
        mix.insert(mix.end(), samples, samples + info.buffer_size / 2);
    }
    // The last tick can run past the request; cutting it gives exactly 2 x `frames` samples, so
    // whole vectors can be compared.
    mix.resize(2 * frames);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return mix;
}

// Left and right samples in turn, two to a frame. It lives outside the test because the callback
// captures nothing.
std::vector<int16_t> observed_audio;

}  // namespace

TEST(MusicPlayer, ReportsWhatLibxmpPlaysAtEveryMomentOfTheClock)
{
    load_show_assets();
    ASSERT_EQ(music_init(0), 1);
    uint8_t* buffer = mem_alloc(music_buffer_size);
    uint8_t* end = music_load(tune, buffer, 50);
    ASSERT_EQ(end - buffer, static_cast<long>(tune_size)) << "the player keeps the module, nothing more";

    // The whole module and into its restart.
    const double seconds = show_facts.order_start_seconds(show_facts.end_order()) + 8;
    auto spans = libxmp_timeline(tune, tune_size, static_cast<uint64_t>(seconds * music_rate));
    // Every player tick is the show's tick_frames at this rate, and each
    // order begins at the tick the show's facts say.
    for (size_t i = 0; i < spans.size(); ++i) ASSERT_EQ(spans[i].first_frame, uint64_t(show_facts.tick_frames) * i);
    for (int order = 0; order <= show_facts.end_order(); ++order) {
        const uint32_t tick = show_facts.order_start_ticks[order];
        ASSERT_LT(tick, spans.size());
        // Order 3 must begin at 0x0300, its row 0, and the tick before must still belong to order
        // 2, so a start one tick off either way fails.
        EXPECT_EQ(spans[tick].position, order << 8) << "order " << order;
        if (order > 0) {
            EXPECT_EQ(spans[tick - 1].position >> 8, order - 1) << "order " << order;
        }
    }

    EXPECT_EQ(music_get_pos(), 0) << "nothing heard before playback starts";
    music_start();
    ClockTime start = host_now();
    size_t next_span = 0;
    for (double t = 0; t < seconds - 0.5; t += 0.0137) {
        host_wait_until(start + clock_of_seconds(t));
        // The product is taken in 128 bits so that it cannot overflow before the division.
        // `next_span` then stops at the last tick already begun: with ticks of 882 frames and
        // 2,000 frames heard, that is span 2, which starts at 1,764.
        uint64_t heard =
            static_cast<uint64_t>(static_cast<unsigned __int128>(host_now() - start) * music_rate / units_per_second);
        while (next_span + 1 < spans.size() && spans[next_span + 1].first_frame <= heard) ++next_span;
        ASSERT_EQ(music_get_pos(), spans[next_span].position) << "at " << t << " s";
    }
    music_stop();
    uint16_t stopped_at = music_get_pos();
    host_wait_until(host_now() + units_per_second);
    EXPECT_EQ(music_get_pos(), stopped_at) << "a stopped player keeps reporting where it stopped";
    mem_free(buffer);
}

TEST(MusicPlayer, RefusesWhatIsNotAnEightChannelModule)
{
    load_show_assets();
    std::vector<uint8_t> not_a_module(4096, 0);
    // A result of 0 means refused; the second argument is the room there is for the module.
    EXPECT_EQ(mod_module_size(not_a_module.data(), 350000), 0u);
    EXPECT_EQ(mod_module_size(tune, 350000), tune_size);
    EXPECT_EQ(mod_module_size(tune, tune_size - 1), 0u) << "a module larger than the buffer is refused";
}

// On the clock with nothing taking the sound, the player only sequences the
// tune (the test above shows its positions are libxmp's); an observer that
// takes the audio gets libxmp's whole mix.
TEST(MusicPlayer, MixesTheTuneOnlyWhenSomethingTakesIt)
{
    for (bool observed : {false, true}) {
        // The child's exit code tells which step failed: 2 music_init, 3 audio_is_heard, 4 less
        // than a second of sound, 5 a different mix.
        ChildResult child = run_in_child([observed] {
            if (observed) {
                MachineObserver observer;
                observer.audio_rendered = [](const int16_t* frames, uint32_t count, uint64_t) {
                    observed_audio.insert(observed_audio.end(), frames, frames + 2 * size_t{count});
                };
                host_observe(observer);
            }
            load_show_assets();
            if (music_init(0) != 1) std::_Exit(2);
            if (audio_is_heard() != observed) std::_Exit(3);
            uint8_t* buffer = mem_alloc(music_buffer_size);
            music_load(tune, buffer, 50);
            music_start();
            host_wait_until(host_now() + 2 * units_per_second);
            if (observed) {
                const size_t frames = observed_audio.size() / 2;
                // Without this minimum an empty recording would equal an empty mix and pass.
                if (frames < music_rate) std::_Exit(4);
                if (observed_audio != libxmp_mix(tune, tune_size, frames)) std::_Exit(5);
            }
            music_stop();
        });
        EXPECT_EQ(child.exit_code, 0) << (observed ? "observed" : "unobserved") << ": " << child.output;
    }
}
