// The keys a run scripts with --esc-at, sorted by time and handed to the
// host's keyboard queue as the clock passes them. Reads the options' times;
// writes key bytes through host_push_key.
#include "platform/scripted_keys.h"

#include <algorithm>

namespace {

constexpr uint8_t esc_make = 0x01;
constexpr uint8_t esc_break = 0x81;

}  // namespace

ScriptedKeys::ScriptedKeys(const std::vector<double>& esc_at)
{
    for (double seconds : esc_at) {
        ClockTime t = clock_of_seconds(seconds);
        keys_.push_back({t, esc_make});
        keys_.push_back({t + units_per_second / 10, esc_break});
    }
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.at < b.at; });
}

void ScriptedKeys::deliver_until(ClockTime now)
{
    while (next_ < keys_.size() && keys_[next_].at <= now) host_push_key(keys_[next_++].code);
}
