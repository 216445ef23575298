// The program's one start-up, used by main, the benchmarks, the trial build
// and the tests that run the whole show in a process of their own.
#pragma once

#include "capture/capture_options.h"
#include "platform/host.h"

// Everything a run is given: the PC's and the player's options, what it
// writes, and the show's own.
struct RunOptions : HostOptions, CaptureOptions {
    bool reduce_flashing = false;  // the show with its flashing eased
};

// The host on the back end the options ask for, the run's outputs (frame
// log, pictures, record, WAV) observing the machine, then the runtime with
// the show's hooks. `host_up`, when given, runs once the host and its
// outputs are up, just before the show. Never returns.
[[noreturn]] void run_afterglow(const RunOptions& options, void (*host_up)() = nullptr);
