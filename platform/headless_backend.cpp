// The headless back end: no window, no audio device, and a virtual clock that
// moves only when the show waits, so that a run is a pure function of its
// options. Scripted Esc presses arrive at their times.
#include <algorithm>

#include "platform/host.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HostOptions& options)
    {
        for (double seconds : options.esc_at) {
            ClockTime t = clock_of_seconds(seconds);
            // A press, then its release a tenth of a second later.
            keys_.push_back({t, 0x01});
            keys_.push_back({t + units_per_second / 10, 0x81});
        }
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.at < b.at; });
    }

    ClockTime now() override { return now_; }
    void sleep_until(ClockTime t) override { now_ = std::max(now_, t); }

    void poll_events() override
    {
        while (next_key_ < keys_.size() && keys_[next_key_].at <= now_) host_push_key(keys_[next_key_++].code);
    }

    bool open_display(std::string&) override { return true; }
    void close_display() override {}
    void refresh(const uint8_t*, const uint8_t*) override {}
    // Headless sound is rendered on the clock by the host, never by a device.
    bool open_audio(uint32_t, AudioRender, std::string& reason) override
    {
        reason = "headless";
        return false;
    }
    void start_audio() override {}
    void close_audio() override {}
    uint64_t audio_heard_frame() override { return 0; }
    void shutdown() override {}

private:
    struct Key {
        ClockTime at;
        uint8_t code;
    };
    ClockTime now_ = 0;
    std::vector<Key> keys_;
    size_t next_key_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const HostOptions& options)
{
    return std::make_unique<HeadlessBackend>(options);
}
