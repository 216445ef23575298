// The host behind platform.h: its options, its clock, the machine state the
// two back ends share, and the back-end interface. Used by main, by the back
// ends and by tests that inspect the machine; show code uses platform.h only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/frame_scaler.h"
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

struct ShotPosition {
    uint16_t music_pos;  // order << 8 | row
};

enum class VideoCodec { ffv1, h264, vp9 };

// The keys of the player itself, beside the show's Esc.
enum class PlayerKey { pause, louder, quieter, mute, previous, next };

struct ScriptedKey {
    PlayerKey key;
    double seconds;  // on the run's clock, pauses included
};

struct HostOptions {
    bool headless = false;
    std::optional<double> max_seconds;  // then the normal shutdown path
    std::string frame_log;              // one line per presented frame
    std::string frames_dir;             // every presented frame as PNG
    std::vector<uint16_t> shots;        // music positions to capture once each
    std::string shot_dir;
    std::vector<double> esc_at;           // seconds at which Esc is pressed
    std::vector<ScriptedKey> key_at;      // player keys pressed at run times
    std::optional<uint16_t> start;        // the music position the show starts at
    std::optional<double> start_seconds;  // or the show time it starts at
    std::optional<uint16_t> end;          // a capture ends before the first frame showing it
    std::optional<double> end_seconds;    // or before the first frame at that show time
    uint32_t volume = 100;                // percent of the device's output
    bool fullscreen = false;
    bool muted = false;                   // carried over by a run started again
    bool loop = false;                    // the show again from the start when it ends by itself
    ClockTime run_clock_start = 0;        // the run's clock at start (a run started again goes on)
    uint32_t extended_memory_kb = 16384;  // what the host offers for the heap
    bool no_sound = false;                // no audio device: as without a sound card
    bool silent = false;                  // the tune runs on the clock, unheard
    // Capture; --record and --wav run headless.
    std::string record;  // video of every retrace with the tune, through ffmpeg
    VideoCodec codec = VideoCodec::ffv1;
    std::optional<FrameSize> size;  // of the video (else 1600 x 1200) and the shots (else 320 x 200)
    ScaleMode scale = ScaleMode::integer;
    uint32_t fps = 0;   // video frames a second; 0: one per retrace
    std::string wav;    // the tune as heard, 16-bit stereo
    uint32_t jobs = 0;  // processes encoding the lossless record in parts; 0: one per core
};

// The command line read without ending the process: a run, or the exit
// code with what to print (help or version on standard output, one error
// line on standard error).
struct CommandLine {
    HostOptions options;
    bool run = false;
    int exit_code = 0;
    std::string output;
    std::string error;
};
CommandLine read_command_line(int argc, const char* const* argv);

// Parses the command line. Prints help, version or one error line and exits
// when the options do not describe a run.
HostOptions parse_options(int argc, char** argv);

// ---- Back ends ----------------------------------------------------------------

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
};

std::unique_ptr<Backend> make_headless_backend(const HostOptions& options);
// Null with a reason when the window system cannot be reached.
std::unique_ptr<Backend> make_window_backend(const HostOptions& options, std::string& reason);

// ---- The machine ----------------------------------------------------------------

// Starts the host: arena, vectors, fault signals, recorder, the back end.
// Ends the process with a message when a device is missing.
void host_start(const HostOptions& options);
// Starts a headless host for tests with default options, or `options`.
void host_start_headless(HostOptions options = {});

// Where the frame log finds the show's position and tick count.
void host_watch_show(const uint16_t* music_pos, const uint32_t* tick_count);

// The music position at which the show is about to end, for the progress
// line of a record.
void host_expect_show_end(uint16_t music_pos);

// The command line, for starting the show again (a seek, --loop).
void host_set_command_line(int argc, char** argv);

// Back ends report input here.
void host_push_key(uint8_t scan_code);
void host_player_key(PlayerKey key);
void host_request_quit();

// Inspection, for tests and capture.
ClockTime host_now();
void host_wait_until(ClockTime t);
bool host_display_is_open();
const uint8_t* host_screen();
const uint8_t* host_dac();
const std::vector<uint8_t>& host_timer_log();
uint64_t host_end_of_interrupt_count();
uint64_t host_frames_shown();
// Called by host_exit with the exit code once the devices are closed, just
// before the process ends.
void host_set_exit_observer(void (*observer)(int code));
bool host_audio_is_open();

// Exit codes of the host itself, beside the runtime's.
constexpr int exit_usage = 64;
constexpr int exit_no_device = 69;
// An output's reader has gone (a frame log into `| head`): the process ends
// by SIGPIPE, as the shell's 128 + 13, once the other outputs are removed.
constexpr int exit_output_closed = 141;
