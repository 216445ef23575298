// Audio output. With a device, frames are pulled on the device's thread and
// the frame being heard is the back end's estimate. On the host's clock
// (headless, or --silent) the frames are rendered on the main thread: before
// a tick due at time t runs, every frame up to t has been rendered, so the
// position the tick reads is exact and the run repeatable; a capture gets
// every frame so rendered. On the way to a start position the frames are
// rendered on the clock and dropped, and a device begins from there.
// Volume and muting scale what the device plays, never what a capture gets.
// Closing the output ramps it down first, so the music never stops on a click.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t chunk_frames = 2048;
// The ramp that ends the output: 6 ms, long enough that a full-scale note
// cut anywhere fades without a click, short enough to read as a stop.
constexpr uint32_t fade_frames = 288;
static_assert(fade_frames <= chunk_frames);
// How long closing a device waits for its ramp to be heard.
constexpr auto fade_wait_limit = std::chrono::milliseconds(250);

struct Audio {
    AudioRender render = nullptr;
    uint32_t rate = 0;
    bool open = false;
    bool on_clock = false;
    bool device = false;         // a device plays once the start position is reached
    uint64_t before_device = 0;  // frames rendered on the clock before the device began
    bool started = false;
    ClockTime start_time = 0;
    uint64_t start_frame = 0;  // frame of the clock's time 0 at which rendering began
    uint64_t rendered = 0;
    int16_t chunk[chunk_frames * 2] = {};
    // With a device: frames of the closing ramp not yet rendered (-1 while
    // the music plays), frames pulled since the start, and the frame the
    // ramp ends at once it has been rendered.
    std::atomic<int32_t> fade_left{-1};
    std::atomic<uint64_t> device_frames{0};
    std::atomic<uint64_t> fade_end{0};
    // Gain of the device's output in 1/256 (256 is full), set by the
    // player's keys; the percent the keys step.
    std::atomic<int32_t> gain{256};
    int volume = 100;
    bool muted = false;
};

Audio audio;

// Scales `count` frames that are frames `done`.. of the closing ramp.
void apply_fade(int16_t* frames, uint32_t count, uint32_t done)
{
    for (uint32_t i = 0; i < count; ++i) {
        int32_t gain = static_cast<int32_t>(fade_frames - (done + i) - 1);
        for (int c = 0; c < 2; ++c) {
            int16_t& s = frames[2 * i + c];
            s = static_cast<int16_t>(s * gain / static_cast<int32_t>(fade_frames));
        }
    }
}

// What the device pulls: the music, then once closing has begun the ramp,
// then silence without asking the player for more.
void render_for_device(int16_t* out, uint32_t count)
{
    int32_t left = audio.fade_left.load(std::memory_order_acquire);
    uint32_t music = left < 0 ? count : std::min<uint32_t>(count, static_cast<uint32_t>(left));
    if (music > 0) audio.render(out, music);
    int32_t gain = audio.gain.load(std::memory_order_relaxed);
    if (gain != 256)
        for (uint32_t i = 0; i < 2 * music; ++i) out[i] = static_cast<int16_t>(out[i] * gain / 256);
    uint64_t before = audio.device_frames.fetch_add(count, std::memory_order_acq_rel);
    if (left >= 0) {
        apply_fade(out, music, fade_frames - static_cast<uint32_t>(left));
        std::fill(out + 2 * music, out + 2 * count, int16_t{0});
        if (left > 0 && music == static_cast<uint32_t>(left))
            audio.fade_end.store(before + music, std::memory_order_release);
        audio.fade_left.store(left - static_cast<int32_t>(music), std::memory_order_release);
    }
}

// Lets the device play its ramp to the end before it is closed (a device
// that plays out on its own is only told to ramp down).
void fade_device()
{
    audio.fade_left.store(static_cast<int32_t>(fade_frames), std::memory_order_release);
    if (host_backend().plays_out_on_close()) return;
    const auto give_up = std::chrono::steady_clock::now() + fade_wait_limit;
    while (std::chrono::steady_clock::now() < give_up) {
        if (audio.fade_left.load(std::memory_order_acquire) == 0 &&
            host_backend().audio_heard_frame() >= audio.fade_end.load(std::memory_order_acquire)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// On the clock the ramp is the next frames after the last one rendered.
void fade_on_clock()
{
    audio.render(audio.chunk, fade_frames);
    apply_fade(audio.chunk, fade_frames, 0);
    announce_audio(audio.chunk, fade_frames, audio.start_frame + audio.rendered);
}

void apply_gain() { audio.gain.store(audio.muted ? 0 : audio.volume * 256 / 100, std::memory_order_relaxed); }

void set_volume(int percent)
{
    audio.volume = percent;
    apply_gain();
}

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
    audio.device = !(options.headless || options.silent);
    if (audio.device) {
        std::string reason;
        audio.fade_left.store(-1, std::memory_order_release);
        if (!host_backend().open_audio(rate, render_for_device, reason)) {
            // The show goes on as with --silent: the tune runs on the clock.
            host_say("no audio device (" + reason +
                     "): playing without sound; --no-sound plays as without a sound card");
            audio.device = false;
        }
    }
    audio.on_clock = !audio.device || host_seeking();
    if (!audio.device) announce_audio_rate(rate);
    audio_set_level(static_cast<int>(host_options().volume), host_options().muted);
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
    audio.device_frames.store(0, std::memory_order_release);
    audio.before_device = 0;
    if (!audio.on_clock) host_backend().start_audio();
}

void audio_seek_done()
{
    if (!audio.open || !audio.device || !audio.on_clock) return;
    audio.on_clock = false;
    audio.before_device = audio.rendered;
    if (audio.started) host_backend().start_audio();
}

void audio_pause(bool paused)
{
    if (audio.open && audio.started && !audio.on_clock) host_backend().pause_audio(paused);
}

// A change of volume is heard: it ends muting.
void audio_change_volume(int step) { audio_set_level(std::clamp(audio.volume + step, 0, 100), false); }

int audio_volume() { return audio.volume; }
bool audio_muted() { return audio.muted; }

void audio_set_level(int volume, bool muted)
{
    audio.muted = muted;
    set_volume(volume);
}

void audio_toggle_mute()
{
    audio.muted = !audio.muted;
    apply_gain();
}

void audio_close()
{
    interrupt_window();
    if (!audio.open) return;
    if (audio.started && audio.on_clock) fade_on_clock();
    if (audio.started && !audio.on_clock) fade_device();
    if (audio.device) host_backend().close_audio();
    audio.open = false;
    audio.started = false;
    audio.device = false;
}

uint64_t audio_heard_frame()
{
    if (!audio.open || !audio.started) return audio.rendered;
    return audio.on_clock ? audio.rendered : audio.before_device + host_backend().audio_heard_frame();
}

void audio_catch_up(ClockTime t)
{
    if (!audio.open || !audio.started || !audio.on_clock) return;
    uint64_t target = frames_at(t);
    while (audio.rendered < target) {
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(chunk_frames, target - audio.rendered));
        audio.render(audio.chunk, count);
        announce_audio(audio.chunk, count, audio.start_frame + audio.rendered);
        audio.rendered += count;
    }
}

bool audio_is_heard() { return audio.open && (audio.device || audio_is_observed()); }

bool host_audio_is_open() { return audio.open; }

void audio_fade_and_close()
{
    if (audio.open && audio.started && !audio.on_clock) fade_device();
    audio_shutdown();
}

void audio_shutdown()
{
    if (audio.open && audio.device) {
        // The device's lock may be held by the code a fault interrupted: the
        // end of the process closes the device then.
        if (host_in_fault_signal()) return;
        host_backend().close_audio();
    }
    audio.open = false;
}
