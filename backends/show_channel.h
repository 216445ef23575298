// The shared memory between the window's process and the process that runs
// the show's machine: the picture and the title it last gave, the keys and
// the quit request on their way to the show, the audio device's requests
// for sound and what the show asks of the device. The window's process
// makes it; the show's process (and every image it starts again) maps it.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "platform/host.h"

// The variable that hands the show's process the channel's descriptor.
inline constexpr const char* show_channel_variable = "AFTERGLOW_SHOW_CHANNEL";

// Something the window's process hands on to the show.
struct ChannelInput {
    enum Kind : uint8_t { scan_code, player_key, quit } kind;
    uint8_t code;
};

// What the show asks of the audio device, one at a time, answered by the
// window's process.
enum class DeviceRequest : uint32_t { none, open, start, pause, resume, close };

struct ShowChannel {
    // Taken for every field below but the atomics. Robust: an image that
    // ends (or starts itself again) while holding it leaves it usable.
    pthread_mutex_t lock;
    // The window's process waits on `to_window`; the show's main thread on
    // `to_show` for its answers, its audio thread on `to_renderer`; the
    // device's thread on `to_device` for the sound it asked for.
    pthread_cond_t to_window, to_show, to_renderer, to_device;

    // steady_clock's count in nanoseconds at the run clock's time 0, set by
    // the show's first image as its machine starts: every image after it
    // keeps that one clock.
    int64_t clock_origin_ns;

    // The show's last picture and title.
    uint64_t picture_serial;
    uint8_t screen[screen_bytes];
    uint8_t dac[palette_bytes];
    uint64_t title_serial;
    char title[128];
    // What the player's display says.
    uint64_t player_serial;
    PlayerState player;

    // Keys for the show, written by the window's process.
    uint32_t input_written, input_read;
    ChannelInput input[512];

    // The window's process answers nothing more (its display went away).
    bool window_gone;

    // A request of the show for the device and its answer.
    DeviceRequest request;
    uint32_t request_rate;
    uint64_t request_serial, answer_serial;
    bool answer_ok;
    char answer_reason[256];

    // The device's requests for sound, rendered by the show's audio thread.
    bool renderer_live;  // the show renders (between start and close)
    uint32_t render_count;
    uint64_t render_asked, render_done;
    int16_t render_frames[2 * 16384];

    // The device's output so far, for the show's estimate of what is heard:
    // frames pulled since start, and when (ns on the run clock) the last
    // buffer began; the device's buffer in frames.
    std::atomic<uint64_t> frames_done;
    std::atomic<int64_t> callback_ns;
    std::atomic<uint32_t> buffer_frames;
};

// Makes the channel in shared memory; null when it cannot (errno says why).
// `fd` is its descriptor, left open across exec for the show's process.
ShowChannel* make_show_channel(int& fd);
// Maps the channel named by the environment's variable; null when there is
// none.
ShowChannel* attach_show_channel();

// Takes the lock, mending it when an image ended while holding it.
void channel_lock(ShowChannel& channel);
void channel_unlock(ShowChannel& channel);
// Waits on `cond` (the lock held) at most `ms` milliseconds.
void channel_wait(ShowChannel& channel, pthread_cond_t& cond, int ms);

// Starts the run clock now, unless an image before started it.
void channel_start_clock(ShowChannel& channel);
// Nanoseconds on the run clock now.
int64_t channel_now_ns(const ShowChannel& channel);
