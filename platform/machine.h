// What the parts of the host share inside platform/: the back end, the
// interrupt window every operation opens, and the run's options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

Backend& host_backend();
const HostOptions& host_options();

// ---- The PC (pc.cpp), for the player ----

// True once the run has been asked to end: a quit request or a
// terminating signal.
bool host_quit_asked();
// Ends the run through the normal shutdown (the quit handler, then
// host_exit with 0); a second call, from that shutdown, returns.
void quit_now();
// Tells the observers that the run reached the end of its part.
void announce_part_end();

// ---- The player (player.cpp) ----

// At start, after the back end: the show's clock begins, and with a start
// position the way there; `paused_on_arrival` (carried from the image
// before) pauses the show once it is there.
void player_start(const HostOptions& run, bool paused_on_arrival);
// Sleeps on whichever clock the show runs on until show time `t`: the
// virtual one on the way to a start position, else the back end's.
void player_sleep_until(ClockTime t);
// In every interrupt window outside the tick: waits while paused, and
// makes a seek asked for by starting the show again.
void player_window(bool in_interrupt);
// On the way out with `code`: a show that ended by itself with --loop
// starts again instead, and this never returns.
void player_at_exit(int code);

// Delivers input, quit requests and every timer tick that has come due.
void interrupt_window();

// Tell the observers of a presented frame and of audio rendered on the clock.
void announce_frame(uint64_t index, const uint8_t* screen, const uint8_t* dac, ClockTime t);
void announce_audio_rate(uint32_t rate);
void announce_audio(const int16_t* frames, uint32_t count, uint64_t first);
// Whether an observer takes the audio rendered on the clock.
bool audio_is_observed();

// True while the machine goes to the start position: the show runs on a
// virtual clock, nothing is presented, played or recorded.
bool host_seeking();

// Tells the back end the player's state (a frame was presented or counted,
// a key changed something).
void announce_player_state();

// The display is about to present its frame `index`: false while going to
// the start position, where frames are counted, not shown, until the first
// that shows it (and the show goes on live from there). At the end of a
// part (--end) the run ends here, before the frame, through the normal
// shutdown. The player asks the show where it is; the display does not.
bool host_presents_frame(uint64_t index);

// What a run that starts the show again carries over to the next image.
struct Carried {
    bool present = false;
    ClockTime run_clock = 0;  // the back end's clock when the run started again
    int volume = 100;
    bool muted = false;
    bool paused = false;  // the show stays paused at the moment it goes to
    int log_fd = -1;      // the frame log, still open
};
// Reads (and removes from the environment) what the previous image carried;
// anything else there ends the run with one line and 64.
Carried read_carried();
// The text restart_show passes on, and its strict reading: false for
// anything restart_show would not have written.
std::string carried_text(const Carried& carried);
bool parse_carried(const std::string& text, Carried& carried);
// Starts this program again with its command line, at `start` when given;
// never returns.
[[noreturn]] void restart_show(std::optional<uint16_t> start, const Carried& carried, bool fullscreen);

// Renders clock-driven audio up to time `t`; run before every tick.
void audio_catch_up(ClockTime t);
// The start position is reached: a device begins to play from here.
void audio_seek_done();
// Holds the device's output still (silent, the player not moving) or lets it go on.
void audio_pause(bool paused);
// Volume of the device's output in steps of percent, and muting; what a
// capture writes never changes.
void audio_change_volume(int step);
void audio_toggle_mute();
void audio_set_level(int volume, bool muted);
// Ramps the device's sound down and closes the output, for a run that
// starts the show again.
void audio_fade_and_close();
// Closes the audio output on the way out (a device only outside a fault
// signal's report).
void audio_shutdown();

// True on the thread that runs the show. A fault on a device's own thread
// (the audio callback) is reported from there, without touching the
// devices, which the end of the process releases.
bool host_on_main_thread();

// Installs the fault signals; the handlers are set with host_set_fault_handler.
void install_fault_signals();
