// The host behind platform.h: its options, its clock, the machine state the
// back ends share, the back-end interface and the machine's observers. Used
// by the layers above platform/ (capture, back ends, app) and by tests that
// inspect the machine; show code uses platform.h only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---- Time ---------------------------------------------------------------------

// One clock unit is 1 / (1,193,182 x 25,175,000) s, so that both the timer's
// periods (divisor / 1,193,182 s) and the retrace period (800 x 449 /
// 25,175,000 s) are whole numbers of units and a virtual run never drifts.
using ClockTime = uint64_t;
constexpr uint64_t timer_clock_hz = 1193182;
constexpr uint64_t pixel_clock_hz = 25175000;
constexpr ClockTime units_per_second = timer_clock_hz * pixel_clock_hz;
constexpr ClockTime retrace_period = 800 * 449 * timer_clock_hz;
// The vertical sync pulse of mode 13h lasts two of its 449 lines.
constexpr ClockTime retrace_length = 2 * 800 * timer_clock_hz;

inline double seconds_of(ClockTime t) { return static_cast<double>(t) / static_cast<double>(units_per_second); }
ClockTime clock_of_seconds(double seconds);

// ---- Options ------------------------------------------------------------------
// The PC's and the player's; a capture's are its own (capture/capture_options.h).

// The size of a picture written or shown (a video, a shot, the window).
struct FrameSize {
    int width = 0;
    int height = 0;
};

// The keys of the player itself, beside the show's Esc.
enum class PlayerKey { pause, louder, quieter, mute, previous, next };

struct ScriptedKey {
    PlayerKey key;
    double seconds;  // on the run's clock, pauses included
};

// The player's: where the show starts and a part ends, the sound's level,
// and playing it again.
struct PlayerOptions {
    std::optional<uint16_t> start;        // the music position the show starts at
    std::optional<double> start_seconds;  // or the show time it starts at
    std::optional<uint16_t> end;          // a capture ends before the first frame showing it
    std::optional<double> end_seconds;    // or before the first frame at that show time
    uint32_t volume = 100;                // percent of the device's output
    bool muted = false;                   // carried over by a run started again
    bool loop = false;                    // the show again from the start when it ends by itself
};

// The PC's and its back end's, with the player's.
struct HostOptions : PlayerOptions {
    bool headless = false;
    std::optional<double> max_seconds;  // then the normal shutdown path
    std::vector<double> esc_at;         // seconds at which Esc is pressed
    std::vector<ScriptedKey> key_at;    // player keys pressed at run times
    bool fullscreen = false;
    std::optional<FrameSize> window_size;  // the window's, when asked
    ClockTime run_clock_start = 0;         // the run's clock at start (a run started again goes on)
    uint32_t extended_memory_kb = 16384;   // what the host offers for the heap
    bool no_sound = false;                 // no audio device: as without a sound card
    bool silent = false;                   // the tune runs on the clock, unheard
};

// ---- The show's facts -----------------------------------------------------------

// What the host knows of the show it runs, handed to host_start by the
// start-up from the show's own record (show_facts, show/show.h): where the
// tune ends, how far a start or a seek may go, and when each order begins.
struct ShowFacts {
    // The show ends by itself as this music position begins; its last
    // frames (the fade-out) show it.
    uint16_t end_position = 0;
    uint8_t finale_order = 0;      // the main part ends as this order begins
    uint8_t last_start_order = 0;  // the last order a run may start at or a seek go to
    uint32_t tune_rate = 0;        // frames of the tune a second
    uint32_t tick_frames = 0;      // frames of the tune in one of the player's ticks
    // The player's tick at which each order begins, for orders 0 to the
    // end position's.
    const uint32_t* order_start_ticks = nullptr;
    double last_frame_seconds = 0;  // show time of the show's last frame

    constexpr int end_order() const { return end_position >> 8; }
    // Show time at which `order` begins (0 to end_order()).
    constexpr double order_start_seconds(int order) const
    {
        return double(order_start_ticks[order]) * tick_frames / tune_rate;
    }
};

// ---- Back ends ----------------------------------------------------------------

// What the player's on-screen display says of the run, as the machine tells
// the back end whenever it changes: a seek and where it is on its way, the
// pause, the volume and muting, where the show is.
struct PlayerState {
    bool seeking = false;  // going to `target`, the replay now at `position`
    bool paused = false;
    bool muted = false;
    uint8_t volume = 100;   // percent
    uint16_t target = 0;    // music position a seek goes to
    uint16_t position = 0;  // music position now
    uint32_t show_ms = 0;   // show time now
    uint32_t total_ms = 0;  // the show's length: the time of its last frame
    bool operator==(const PlayerState&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual ClockTime now() = 0;
    // Sleeps (or, on the virtual clock, advances) to `t`.
    virtual void sleep_until(ClockTime t) = 0;
    // Turns pending input into key bytes and quit requests.
    virtual void poll_events() = 0;
    // False with a reason when no display can be opened.
    virtual bool open_display(std::string& reason) = 0;
    virtual void close_display() = 0;
    // Shows the VGA state: 64,000 indices through 768 bytes of 6-bit levels.
    virtual void refresh(const uint8_t* screen, const uint8_t* dac) = 0;
    // The audio device, paused until start_audio. False with a reason when
    // none can be opened.
    virtual bool open_audio(uint32_t rate, AudioRender render, std::string& reason) = 0;
    virtual void start_audio() = 0;
    virtual void close_audio() = 0;
    // The frame the device is playing now, counted from start_audio.
    virtual uint64_t audio_heard_frame() = 0;
    // Closes every device; called once, on the way out.
    virtual void shutdown() = 0;
    // What the window's title says of the run (paused, going to a position).
    virtual void set_title(const char*) {}
    // Holds the device's output still, or lets it go on.
    virtual void pause_audio(bool) {}
    virtual bool fullscreen() { return false; }
    // What the player's display says now (only a window draws one).
    virtual void player_state(const PlayerState&) {}
    // True when the output, once closed, still plays what it was given (so
    // closing it waits for no closing ramp to be heard).
    virtual bool plays_out_on_close() { return false; }
};

// Makes the back end the options ask for; null with a reason when it cannot
// (no window system). The machine is handed one at start.
using BackendMaker = std::unique_ptr<Backend> (*)(const HostOptions& options, std::string& reason);

// ---- The machine ----------------------------------------------------------------

// Starts the host for the show `show`: the back end `make_backend` makes for
// the options, the arena, the vectors and the fault signals. Ends the
// process with a message when a device is missing.
void host_start(const HostOptions& options, BackendMaker make_backend, const ShowFacts& show);
// The facts of the show the host was started for.
const ShowFacts& host_show_facts();

// What the machine announces as the run goes on, to the observers main
// registers (the frame log, the record); it calls nothing else of theirs.
// Each entry may be null; observers are told in the order they registered.
struct MachineObserver {
    // Frame `index` (counted from the show's first, the frames passed on the
    // way to the start position included) is presented: the screen and the
    // palette in force at time `t`.
    void (*frame_presented)(uint64_t index, const uint8_t* screen, const uint8_t* dac, ClockTime t) = nullptr;
    // The clock is about to move from `from` to `to`: the screen and palette
    // in force now are what every retrace period that ends in (from, to]
    // shows. Not told on the way to the start position.
    void (*clock_moves)(ClockTime from, ClockTime to) = nullptr;
    // The audio output renders on the clock at `rate` frames a second.
    void (*audio_rate)(uint32_t rate) = nullptr;
    // Frames rendered on the clock, the first of them due at frame `first`
    // counted from time 0. Null for an observer that keeps no audio: with no
    // device and no such observer the player does not mix.
    void (*audio_rendered)(const int16_t* frames, uint32_t count, uint64_t first) = nullptr;
    // The run ends with `code` (also from a fault signal's report), the
    // devices still open; returns the code to exit with.
    int (*run_ends)(int code) = nullptr;
    // The run reached the end of its part (--end) and ends before the frame
    // about to be presented, which is not the part's.
    void (*part_ends)() = nullptr;
    // A line is about to be written on standard error (host_say): a line
    // kept in place, such as the record's progress, is taken away first.
    void (*line_comes)() = nullptr;
};
void host_observe(const MachineObserver& observer);

// The frame log's descriptor that a run started again goes on writing: the
// one the image before handed over (-1: none), until its writer sets the
// one it opened.
int host_carried_log();
void host_set_carried_log(int fd);
// True in an image that plays the show again for the same run (a seek, a
// loop): the run's outputs already hold what the images before it wrote.
bool host_started_again();

// Where the frame log finds the show's position and tick count.
void host_watch_show(const uint16_t* music_pos, const uint32_t* tick_count);

// The command line, for starting the show again (a seek, --loop) and for
// the window's process to start the show's; empty when it was not told.
void host_set_command_line(int argc, char** argv);
const std::vector<std::string>& host_command_line();

// Back ends report input here.
void host_push_key(uint8_t scan_code);
void host_player_key(PlayerKey key);
void host_request_quit();

// Inspection, for tests, back ends and capture.
ClockTime host_now();
void host_wait_until(ClockTime t);
bool host_display_is_open();
const uint8_t* host_screen();
const uint8_t* host_dac();
const std::vector<uint8_t>& host_timer_log();
uint64_t host_end_of_interrupt_count();
// Frames presented so far, those passed on the way to the start position
// included.
uint64_t host_frames_shown();
// The show's position and tick count as the frame log reads them.
uint16_t watched_music_pos();
uint32_t watched_tick_count();
// The device output's volume in percent and its muting (what a capture
// writes never changes with them).
int audio_volume();
bool audio_muted();
// True once a terminating signal has asked the run to end.
bool host_signalled();
// True once a fault signal's report has begun. The interrupted code may hold
// a lock of the display server, the sound library or the C library, so the
// host then calls no device, allocates nothing and uses no stdio: the
// report prints with write(2), restores the machine and ends the process,
// which releases the window and the audio device.
bool host_in_fault_signal();
// A music position as the command line writes it: ORDER:ROW, such as 6:8.
std::string position_text(uint16_t position);
// One line on standard error, "afterglow: MESSAGE", in place of any line
// an observer keeps there.
void host_say(const std::string& message);
// The one way a run ends for a reason the user must hear: the line, then
// host_exit with `code`, one of the table of exit codes below or the
// runtime's, so that every output is completed or removed and the devices
// close as at any other end.
[[noreturn]] void host_fail(int code, const std::string& message);
// Called by host_exit with the exit code once the devices are closed, just
// before the process ends.
void host_set_exit_observer(void (*observer)(int code));
bool host_audio_is_open();

// Exit codes of the host itself, beside the runtime's.
constexpr int exit_usage = 64;
constexpr int exit_no_device = 69;
// A record or WAV stopped by a signal before its end: what was made is kept
// under a name of its own, and the outputs it was to replace are left.
constexpr int exit_stopped = 75;
// An output's reader has gone (a frame log into `| head`): the process ends
// by SIGPIPE, as the shell's 128 + 13, once the other outputs are removed.
constexpr int exit_output_closed = 141;
