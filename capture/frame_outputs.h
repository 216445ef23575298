// What the host records of the frames it shows: the frame log, every frame
// as a PNG, and one PNG at each requested music position.
#pragma once

#include <cstdint>

#include "capture/capture_options.h"
#include "platform/host.h"

// Opens the outputs; the frame log is `open_log` when a run started again
// hands it over still open.
void frame_outputs_start(const CaptureOptions& options, int open_log = -1);
// The frame log's descriptor, handed to a run started again (-1: none).
int frame_outputs_log_descriptor();
// Presented frame `index`: the screen and the palette in force at time `t`.
void frame_outputs_presented(uint64_t index, const uint8_t* screen, const uint8_t* dac, ClockTime t);
// Closes the log; called on every way out with the exit code, and returns
// the code to exit with (exit_no_device when the close reports a lost write).
int frame_outputs_finish(int code);

// FNV-1a, 64 bits, over the shown bytes then the palette bytes.
uint64_t frame_hash(const uint8_t* screen, const uint8_t* dac);
