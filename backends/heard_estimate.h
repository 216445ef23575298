// Which frame a device is playing now, from what its thread last pulled:
// the device plays a buffer while the next one is filled, so the first
// frame of the buffer just rendered is heard about two buffers after its
// callback began; between callbacks the estimate moves on with the clock.
// The window's back end and the show's end of the window's channel use it.
#pragma once

#include <algorithm>
#include <cstdint>

// `done`: frames pulled so far; `at_ns`: when the last pull began; `heard`:
// the last estimate, which never goes back (updated).
inline uint64_t heard_frame_estimate(uint64_t done, int64_t at_ns, int64_t now_ns, uint32_t buffer_frames,
                                     uint32_t rate, uint64_t& heard)
{
    if (done == 0) return 0;
    int64_t since = std::max<int64_t>(0, now_ns - at_ns);
    int64_t estimate = static_cast<int64_t>(done) - 2 * static_cast<int64_t>(buffer_frames) +
                       since * static_cast<int64_t>(rate) / 1000000000;
    estimate = std::clamp<int64_t>(estimate, static_cast<int64_t>(heard), static_cast<int64_t>(done));
    heard = static_cast<uint64_t>(estimate);
    return heard;
}
