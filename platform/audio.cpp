// Audio output. With a device, frames are pulled on the device's thread and
// the frame being heard is the back end's estimate. On the host's clock
// (headless, or --silent) the frames are rendered on the main thread: before
// a tick due at time t runs, every frame up to t has been rendered, so the
// position the tick reads is exact and the run repeatable; a capture gets
// every frame so rendered.
#include <algorithm>
#include <cstdio>

#include "platform/capture.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t chunk_frames = 2048;

struct Audio {
    AudioRender render = nullptr;
    uint32_t rate = 0;
    bool open = false;
    bool on_clock = false;
    bool started = false;
    ClockTime start_time = 0;
    uint64_t start_frame = 0;  // frame of the clock's time 0 at which rendering began
    uint64_t rendered = 0;
    int16_t chunk[chunk_frames * 2] = {};
};

Audio audio;

uint64_t frames_at(ClockTime t)
{
    if (t <= audio.start_time) return 0;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t - audio.start_time) * audio.rate / units_per_second);
}

uint64_t frames_since_time_zero(ClockTime t)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * audio.rate / units_per_second);
}

}  // namespace

bool audio_open(uint32_t rate, AudioRender render)
{
    interrupt_window();
    const HostOptions& options = host_options();
    if (options.no_sound) return false;
    audio.render = render;
    audio.rate = rate;
    audio.on_clock = options.headless || options.silent;
    if (audio.on_clock) capture_audio_rate(rate);
    if (!audio.on_clock) {
        std::string reason;
        if (!host_backend().open_audio(rate, render, reason)) {
            std::fprintf(stderr, "afterglow: no audio device (%s); the show runs as without a sound card\n",
                         reason.c_str());
            return false;
        }
    }
    audio.open = true;
    audio.started = false;
    return true;
}

void audio_start()
{
    interrupt_window();
    if (!audio.open) return;
    audio.started = true;
    audio.rendered = 0;
    audio.start_time = host_now();
    audio.start_frame = frames_since_time_zero(audio.start_time);
    if (!audio.on_clock) host_backend().start_audio();
}

void audio_close()
{
    interrupt_window();
    if (!audio.open) return;
    if (!audio.on_clock) host_backend().close_audio();
    audio.open = false;
    audio.started = false;
}

uint64_t audio_heard_frame()
{
    if (!audio.open || !audio.started) return audio.rendered;
    return audio.on_clock ? audio.rendered : host_backend().audio_heard_frame();
}

void audio_catch_up(ClockTime t)
{
    if (!audio.open || !audio.started || !audio.on_clock) return;
    uint64_t target = frames_at(t);
    while (audio.rendered < target) {
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(chunk_frames, target - audio.rendered));
        audio.render(audio.chunk, count);
        capture_audio(audio.chunk, count, audio.start_frame + audio.rendered);
        audio.rendered += count;
    }
}

bool host_audio_is_open() { return audio.open; }

void audio_shutdown()
{
    if (audio.open && !audio.on_clock) {
        // The device's lock may be held by the code a fault interrupted: the
        // end of the process closes the device then.
        if (host_in_fault_signal()) return;
        host_backend().close_audio();
    }
    audio.open = false;
}
