// The start-up: ffmpeg looked for when a record is asked, the host started
// on its back end, the capture and the frame log registered as the
// machine's observers and opened, then the runtime entered with the show's
// hooks.
#include "app/run_afterglow.h"

#include "backends/backends.h"
#include "capture/capture.h"
#include "capture/frame_outputs.h"
#include "runtime/runtime.h"
#include "show/show.h"

void run_afterglow(const RunOptions& given, void (*host_up)())
{
    const HostOptions& run = given;
    // A worker of a record in parts writes its segment alone.
    CaptureOptions outputs = given;
    capture_take_part(outputs);
    capture_check(outputs);
    host_start(run, make_backend, show_facts);
    // The observers come before the outputs they open, so that a failure on
    // the way (host_fail) completes or removes what is already made. The
    // capture completes the record before the frame log is closed.
    MachineObserver capture;
    capture.clock_moves = capture_clock_moves;
    capture.audio_rate = capture_audio_rate;
    capture.run_ends = capture_finish;
    capture.part_ends = capture_part_ends;
    capture.line_comes = capture_line_comes;
    host_observe(capture);
    MachineObserver frame_outputs;
    frame_outputs.frame_presented = frame_outputs_presented;
    frame_outputs.run_ends = frame_outputs_finish;
    host_observe(frame_outputs);
    frame_outputs_start(outputs, host_carried_log());
    host_set_carried_log(frame_outputs_log_descriptor());
    capture_start(outputs, run);
    // Only once its outputs are open is it known whether the capture keeps
    // the sound.
    if (capture_takes_audio()) {
        MachineObserver sound;
        sound.audio_rendered = capture_audio;
        host_observe(sound);
    }
    host_watch_show(&music_pos, &tick_count);
    reduce_flashing = given.reduce_flashing ? 1 : 0;
    if (host_up) host_up();
    runtime_start(host_program_base(), show_hooks);
}
