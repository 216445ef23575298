// The keys a run scripts with --esc-at and --key-at, sorted by time and
// handed to the host as the clock passes them: Esc to the keyboard queue,
// the player's keys to the machine. Reads the options; writes through
// host_push_key and host_player_key.
#include "backends/scripted_keys.h"

#include <algorithm>

namespace {

constexpr uint8_t esc_make = 0x01;
constexpr uint8_t esc_break = 0x81;

}  // namespace

ScriptedKeys::ScriptedKeys(const HostOptions& options)
{
    for (double seconds : options.esc_at) {
        ClockTime t = clock_of_seconds(seconds);
        keys_.push_back({t, false, esc_make});
        keys_.push_back({t + units_per_second / 10, false, esc_break});
    }
    for (const ScriptedKey& key : options.key_at)
        keys_.push_back({clock_of_seconds(key.seconds), true, static_cast<uint8_t>(key.key)});
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.at < b.at; });
    // A run started again goes on with the clock of the one before, which
    // has taken every key up to it.
    if (options.run_clock_start > 0)
        while (next_ < keys_.size() && keys_[next_].at <= options.run_clock_start) ++next_;
}

void ScriptedKeys::deliver_until(ClockTime now)
{
    while (next_ < keys_.size() && keys_[next_].at <= now) {
        const Key& key = keys_[next_++];
        if (key.player) host_player_key(static_cast<PlayerKey>(key.code));
        else host_push_key(key.code);
    }
}
