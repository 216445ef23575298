// The frame log a run writes with --frame-log, read back: one entry per
// presented frame. Reads the log file; writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LoggedFrame {
    uint64_t index = 0;
    double ms = 0;          // show time of the presentation
    unsigned position = 0;  // music position, order << 8 | row
    uint32_t ticks = 0;     // tick count at the presentation
    uint64_t hash = 0;      // FNV-1a of the 64,000 shown bytes, then the palette
};

// Every well-formed line of the log at `path`, in order.
std::vector<LoggedFrame> read_frame_log(const std::string& path);
