// The record: a video of exactly what the screen showed at every retrace of
// the virtual clock, with the tune rendered in step, encoded by ffmpeg; and
// the tune alone as a WAV file. It observes the machine: its clock moving,
// the audio rendered on the clock and the end of the run (see
// MachineObserver).
#pragma once

#include <cstdint>

#include "capture/capture_options.h"
#include "platform/host.h"

// Before any work: when the options ask for a record and ffmpeg is not
// installed, one line says so and which package to install, and the
// process ends.
void capture_check(const CaptureOptions& options);
// In a worker of a record in parts: takes its assignment and leaves it no
// output but its segment.
void capture_take_part(CaptureOptions& options);
// Tries the output once with ffmpeg, then starts the encoder and the sound
// file; `run` says where the run starts and ends. Ends the process with one
// line when it cannot.
void capture_start(const CaptureOptions& options, const HostOptions& run);
// The run ends at the part's end, before the frame presented now: the
// screen at exit is not the part's.
void capture_part_ends();
// The clock is about to move from `from` to `to`: the screen and palette in
// force now are what every retrace period that ends in (from, to] showed.
void capture_clock_moves(ClockTime from, ClockTime to);
// The audio output renders on the clock at `rate` frames a second.
void capture_audio_rate(uint32_t rate);
// Whether this run writes the tune (a record or a WAV, not a worker of a
// record in parts); known once capture_start has run.
bool capture_takes_audio();
// Rendered frames, the first of them due at frame `first` counted from time 0.
void capture_audio(const int16_t* frames, uint32_t count, uint64_t first);
// On the way out with exit code `code`: with 0 the final frame is added and
// the files are completed, with any other code they are removed. Returns
// the code to exit with (exit_no_device when completing failed).
int capture_finish(int code);
// A line is about to be said on standard error: the progress line goes.
void capture_line_comes();
