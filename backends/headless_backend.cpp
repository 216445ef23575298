// The headless back end: no window, no audio device, and a virtual clock that
// moves only when the show waits, so that a run is a pure function of its
// options. Scripted Esc presses arrive at their times.
#include <algorithm>

#include "backends/backends.h"
#include "backends/scripted_keys.h"
#include "platform/host.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HostOptions& options) : now_(options.run_clock_start), keys_(options) {}

    ClockTime now() override { return now_; }
    void sleep_until(ClockTime t) override { now_ = std::max(now_, t); }

    void poll_events() override { keys_.deliver_until(now_); }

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
    ClockTime now_;
    ScriptedKeys keys_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const HostOptions& options)
{
    return std::make_unique<HeadlessBackend>(options);
}
