// The start-up: ffmpeg looked for when a record is asked, the host started
// on its back end, the frame log and the capture opened and registered as
// the machine's observers, then the runtime entered with the show's hooks.
#include "app/run_afterglow.h"

#include "backends/backends.h"
#include "capture/capture.h"
#include "capture/recorder.h"
#include "runtime/runtime.h"
#include "show/show.h"

void run_afterglow(const HostOptions& given, void (*host_up)())
{
    // A worker of a record in parts writes its segment alone.
    HostOptions options = given;
    capture_take_part(options);
    capture_check(options);
    host_start(options, make_backend, show_facts);
    recorder_start(options, host_carried_log());
    host_set_carried_log(recorder_log_descriptor());
    capture_start(options);
    // The capture completes the record before the frame log is closed.
    MachineObserver capture;
    capture.clock_moves = capture_clock_moves;
    capture.audio_rate = capture_audio_rate;
    if (capture_takes_audio()) capture.audio_rendered = capture_audio;
    capture.run_ends = capture_finish;
    capture.part_ends = capture_part_ends;
    host_observe(capture);
    MachineObserver recorder;
    recorder.frame_presented = recorder_frame;
    recorder.run_ends = recorder_finish;
    host_observe(recorder);
    host_watch_show(&music_pos, &tick_count);
    reduce_flashing = options.reduce_flashing ? 1 : 0;
    if (host_up) host_up();
    runtime_start(host_program_base(), show_hooks);
}
