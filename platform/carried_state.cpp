// The state a run carries into the image that plays the show again, as the
// text of the one environment variable that passes it, both ways.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/machine.h"

namespace {

// A week, the longest run the command line asks for, is well inside the
// clock's range.
constexpr ClockTime longest_run_clock = 604800 * units_per_second;
static_assert(longest_run_clock / 604800 == units_per_second);

}  // namespace

std::string carried_text(const Carried& carried)
{
    char text[96];
    std::snprintf(text, sizeof text, "%llu %d %d %d %d", static_cast<unsigned long long>(carried.run_clock),
                  carried.volume, carried.muted ? 1 : 0, carried.log_fd, carried.paused ? 1 : 0);
    return text;
}

bool parse_carried(const std::string& text, Carried& carried)
{
    // Five numbers, one space between each, or the first four (the page
    // carries no pause); from_chars reads no sign but the minus and
    // reports a number past its type.
    unsigned long long clock = 0;
    int volume = 0, muted = 0, log_fd = -1, paused = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    auto next = [&](auto& value, bool last) {
        auto [stop, error] = std::from_chars(at, end, value);
        if (error != std::errc{}) return false;
        // The last number ends the text; each other one ends at a space.
        if (last) return stop == end;
        if (stop == end || *stop != ' ') return false;
        at = stop + 1;
        return true;
    };
    bool four = std::count(text.begin(), text.end(), ' ') == 3;
    if (!next(clock, false) || !next(volume, false) || !next(muted, false) || !next(log_fd, four) ||
        (!four && !next(paused, true)))
        return false;
    Carried read;
    read.present = true;
    read.run_clock = clock;
    read.volume = volume;
    read.muted = muted != 0;
    read.log_fd = log_fd;
    read.paused = paused != 0;
    // Exactly as restart_show writes it (which also rules out signs,
    // spaces, leading zeros and wrapped numbers), within the bounds it
    // keeps: a clock of at most a week, the volume in percent, and a frame
    // log that is not one of the standard streams.
    std::string written = carried_text(read);
    if (four) written.erase(written.rfind(' '));
    if (written != text || clock > longest_run_clock || volume < 0 || volume > 100 || muted < 0 || muted > 1 ||
        paused < 0 || paused > 1 || log_fd < -1 || (log_fd >= 0 && log_fd <= 2))
        return false;
    carried = read;
    return true;
}
