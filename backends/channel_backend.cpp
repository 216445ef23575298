// The back end of the show's machine when the window lives in another
// process: pictures and titles go into the channel for the window to show,
// keys and quit requests come out of it, the audio device's requests for
// sound are rendered on a thread of this process, and the clock is one run
// clock in the channel, started by the first image's machine as a window's
// own is, so that it goes on across every image the show starts again.
// Scripted keys are taken here, on that clock.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <thread>
#include <vector>

#include "backends/backends.h"
#include "backends/heard_estimate.h"
#include "backends/scripted_keys.h"
#include "backends/show_channel.h"
#include "platform/host.h"

namespace {

// How long the show waits for the window's process to answer a request of
// the device (it answers within a frame; one that is gone never does).
constexpr int answer_wait_ms = 5000;

class ChannelBackend final : public Backend {
public:
    ChannelBackend(ShowChannel& channel, const HostOptions& options) : channel_(channel), keys_(options)
    {
        // A window's process that goes away takes its show with it, through
        // the normal shutdown (the setting lasts across every image).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        channel_start_clock(channel_);
    }

    ~ChannelBackend() override { stop_renderer(); }

    ClockTime now() override
    {
        auto ns = static_cast<unsigned __int128>(std::max<int64_t>(0, channel_now_ns(channel_)));
        return static_cast<ClockTime>(ns * units_per_second / 1000000000u);
    }

    void sleep_until(ClockTime t) override
    {
        auto ns = static_cast<int64_t>(static_cast<unsigned __int128>(t) * 1000000000u / units_per_second);
        int64_t wait = ns - channel_now_ns(channel_);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }

    void poll_events() override
    {
        taken_.clear();
        channel_lock(channel_);
        while (channel_.input_read != channel_.input_written) {
            taken_.push_back(channel_.input[channel_.input_read % std::size(channel_.input)]);
            ++channel_.input_read;
        }
        channel_unlock(channel_);
        for (const ChannelInput& input : taken_) {
            switch (input.kind) {
            case ChannelInput::scan_code: host_push_key(input.code); break;
            case ChannelInput::player_key: host_player_key(static_cast<PlayerKey>(input.code)); break;
            case ChannelInput::quit: host_request_quit(); break;
            }
        }
        keys_.deliver_until(now());
    }

    // The window is open before the show starts.
    bool open_display(std::string&) override { return true; }
    void close_display() override {}

    void refresh(const uint8_t* screen, const uint8_t* dac) override
    {
        channel_lock(channel_);
        std::memcpy(channel_.screen, screen, screen_bytes);
        std::memcpy(channel_.dac, dac, palette_bytes);
        ++channel_.picture_serial;
        pthread_cond_signal(&channel_.to_window);
        channel_unlock(channel_);
    }

    bool open_audio(uint32_t rate, AudioRender render, std::string& reason) override
    {
        render_ = render;
        rate_ = rate;
        if (!ask(DeviceRequest::open, rate, &reason)) return false;
        stopping_ = false;
        // The thread takes no terminating signal: they are the main
        // thread's, which ends the run through the normal shutdown.
        sigset_t blocked, previous;
        sigemptyset(&blocked);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) sigaddset(&blocked, signal);
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
        renderer_ = std::thread([this] { serve_device(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return true;
    }

    void start_audio() override
    {
        heard_ = 0;
        ask(DeviceRequest::start);
    }

    void pause_audio(bool paused) override { ask(paused ? DeviceRequest::pause : DeviceRequest::resume); }

    // The device stays open in the window's process, silent, for the show
    // started again.
    void close_audio() override
    {
        if (!renderer_.joinable()) return;
        ask(DeviceRequest::close);
        stop_renderer();
    }

    uint64_t audio_heard_frame() override
    {
        return heard_frame_estimate(channel_.frames_done.load(std::memory_order_acquire),
                                    channel_.callback_ns.load(std::memory_order_acquire), channel_now_ns(channel_),
                                    channel_.buffer_frames.load(std::memory_order_acquire), rate_, heard_);
    }

    void shutdown() override { close_audio(); }

    void set_title(const char* title) override
    {
        channel_lock(channel_);
        std::snprintf(channel_.title, sizeof channel_.title, "%s", title);
        ++channel_.title_serial;
        pthread_cond_signal(&channel_.to_window);
        channel_unlock(channel_);
    }

    void player_state(const PlayerState& state) override
    {
        channel_lock(channel_);
        if (!(channel_.player == state)) {
            channel_.player = state;
            ++channel_.player_serial;
        }
        channel_unlock(channel_);
    }

private:
    // Asks the window's process for `request` and waits for its answer.
    bool ask(DeviceRequest request, uint32_t rate = 0, std::string* reason = nullptr)
    {
        channel_lock(channel_);
        channel_.request = request;
        channel_.request_rate = rate;
        uint64_t serial = ++channel_.request_serial;
        pthread_cond_signal(&channel_.to_window);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_wait_ms);
        while (channel_.answer_serial != serial && !channel_.window_gone && std::chrono::steady_clock::now() < give_up)
            channel_wait(channel_, channel_.to_show, 100);
        bool answered = channel_.answer_serial == serial;
        bool ok = answered && channel_.answer_ok;
        if (reason) *reason = answered ? channel_.answer_reason : "the window's process does not answer";
        channel_unlock(channel_);
        return ok;
    }

    // What the device's thread would do with a device of its own: render
    // each buffer it asks for, as it asks.
    void serve_device()
    {
        channel_lock(channel_);
        channel_.renderer_live = true;
        for (;;) {
            while (!stopping_ && channel_.render_done == channel_.render_asked)
                channel_wait(channel_, channel_.to_renderer, 100);
            if (stopping_) break;
            uint64_t asked = channel_.render_asked;
            uint32_t count = std::min<uint32_t>(channel_.render_count, std::size(channel_.render_frames) / 2);
            channel_unlock(channel_);
            render_(channel_.render_frames, count);
            channel_lock(channel_);
            channel_.render_done = asked;
            pthread_cond_signal(&channel_.to_device);
        }
        channel_.renderer_live = false;
        channel_unlock(channel_);
    }

    void stop_renderer()
    {
        if (!renderer_.joinable()) return;
        channel_lock(channel_);
        stopping_ = true;
        pthread_cond_broadcast(&channel_.to_renderer);
        channel_unlock(channel_);
        renderer_.join();
    }

    ShowChannel& channel_;
    ScriptedKeys keys_;
    std::vector<ChannelInput> taken_;
    AudioRender render_ = nullptr;
    std::thread renderer_;
    bool stopping_ = false;  // under the channel's lock
    uint32_t rate_ = 0;
    uint64_t heard_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_channel_backend(const HostOptions& options)
{
    ShowChannel* channel = attach_show_channel();
    if (!channel) return nullptr;
    return std::make_unique<ChannelBackend>(*channel, options);
}
