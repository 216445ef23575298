// The PC behind the show: the interval timer and its ticks, the interrupt
// controller, the keyboard port, the vector tables and callbacks, the arena
// with its extended memory, the console, the environment and the way out;
// the start of the host, its observers and the interrupt windows. Ticks run
// on the main thread, inside the interrupt windows of the operations, one
// complete dispatcher call per tick and in order, on the show's clock that
// the player keeps (player.cpp).
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <unistd.h>

#include "platform/machine.h"
#include "platform/platform.h"

extern char** environ;

namespace {

constexpr uint32_t conventional_size = 0x10000;  // arena bytes below the extended memory
constexpr uint32_t environment_offset = 0x100;
constexpr uint8_t timer_vector = 8;

struct Machine {
    HostOptions options;
    ShowFacts show;
    std::unique_ptr<Backend> backend;

    // Arena: conventional memory, then the extended memory the heap comes from.
    uint8_t* arena = nullptr;
    uint32_t arena_size = 0;    // rounded up to 64 KB
    uint32_t extended_end = 0;  // the end of what the options offer, exactly
    uint32_t extended_used = 0;
    std::vector<std::pair<uint32_t, uint32_t>> extended_blocks;  // offset, size; index + 1 = handle

    // Timer channel 0.
    ClockTime tick_period = 65536 * pixel_clock_hz;
    ClockTime next_tick = 65536 * pixel_clock_hz;
    int timer_bytes_expected = 0;
    uint8_t timer_low = 0;
    std::vector<uint8_t> timer_log;

    // Interrupt controller and vectors.
    uint8_t pic_mask = 0xB8;
    uint64_t end_of_interrupts = 0;
    bool in_interrupt = false;
    InterruptHandler vectors[256] = {};
    uint32_t real_vectors[256] = {};
    std::map<uint32_t, InterruptHandler> callbacks;
    uint32_t next_callback = 0;

    // Keyboard port.
    std::deque<uint8_t> key_queue;
    uint8_t key_latch = 0;

    std::vector<MachineObserver> observers;
    int carried_log = -1;
    bool started_again = false;  // this image plays the show again for the run

    void (*quit_handler)() = nullptr;
    void (*exit_observer)(int code) = nullptr;
    bool quit_requested = false;
    bool quitting = false;

    const uint16_t* music_pos = nullptr;
    const uint32_t* tick_count = nullptr;
};

Machine machine;

volatile std::sig_atomic_t interrupted_by_signal = 0;

void on_terminate_signal(int) { interrupted_by_signal = 1; }

// The timer handler the machine starts with: the time of day the show does
// not use, and the end of the interrupt.
void bios_timer_handler() { pic_end_of_interrupt(); }

void set_timer_divisor(uint32_t divisor)
{
    if (divisor == 0) divisor = 65536;
    machine.tick_period = divisor * pixel_clock_hz;
    // The counter starts the new count at once: the next tick is one period on.
    machine.next_tick = host_now() + machine.tick_period;
}

void build_environment_block()
{
    uint8_t* block = machine.arena + environment_offset;
    uint32_t room = conventional_size - environment_offset - 1;
    uint32_t used = 0;
    for (char** entry = environ; entry && *entry; ++entry) {
        uint32_t length = static_cast<uint32_t>(std::strlen(*entry)) + 1;
        if (used + length > room) break;
        std::memcpy(block + used, *entry, length);
        used += length;
    }
    block[used] = 0;
}

void deliver_due_ticks()
{
    if (machine.in_interrupt) return;
    ClockTime now = host_now();
    while (machine.next_tick <= now) {
        audio_catch_up(machine.next_tick);
        machine.next_tick += machine.tick_period;
        if (machine.pic_mask & 0x01) continue;
        InterruptHandler handler = machine.vectors[timer_vector];
        if (!handler) continue;
        machine.in_interrupt = true;
        handler();
        machine.in_interrupt = false;
    }
}

void make_arena()
{
    uint64_t size = conventional_size + uint64_t(machine.options.extended_memory_kb) * 1024;
    size = (size + 0xFFFF) & ~uint64_t(0xFFFF);
    if (size > 0xFFFF0000u) size = 0xFFFF0000u;
    machine.arena_size = static_cast<uint32_t>(size);
    machine.extended_end = static_cast<uint32_t>(
        std::min<uint64_t>(conventional_size + uint64_t(machine.options.extended_memory_kb) * 1024, size));
    // 64 KB aligned, so that an offset's low 16 bits are the address's too.
    machine.arena = static_cast<uint8_t*>(std::aligned_alloc(0x10000, machine.arena_size));
    if (!machine.arena) {
        host_fail(exit_no_device, "cannot reserve " + std::to_string(machine.arena_size) + " bytes of memory");
    }
    std::memset(machine.arena, 0, conventional_size);
}

}  // namespace

ClockTime clock_of_seconds(double seconds)
{
    if (!(seconds > 0)) return 0;
    double units = std::floor(seconds * static_cast<double>(units_per_second));
    return units >= 1.8e19 ? UINT64_MAX : static_cast<ClockTime>(units);
}

// ---- Start-up ----

void host_start(const HostOptions& options, BackendMaker make_backend, const ShowFacts& show)
{
    // Before any file exists: a signal that ends the run is then always a
    // request at the next interrupt window, and the way out completes or
    // removes every output. One ignored from the start (nohup) stays
    // ignored. A reader that goes away, or a file past the size limit, is
    // a failed write that says so.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM})
        if (std::signal(signal, on_terminate_signal) == SIG_IGN) std::signal(signal, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    machine.options = options;
    machine.show = show;
    Carried carried = read_carried();
    machine.started_again = carried.present;
    if (carried.present) {
        machine.options.run_clock_start = carried.run_clock;
        machine.options.volume = static_cast<uint32_t>(carried.volume);
        machine.options.muted = carried.muted;
        machine.carried_log = carried.log_fd;
    }
    const HostOptions& run = machine.options;
    std::string reason;
    machine.backend = make_backend(run, reason);
    if (!machine.backend) {
        host_fail(exit_no_device, "no display: " + reason + " (use --headless to run without one)");
    }
    make_arena();
    build_environment_block();
    for (auto& v : machine.vectors) v = nullptr;
    machine.vectors[timer_vector] = bios_timer_handler;
    // Room for every programming of the timer, so that restoring it in a
    // fault report allocates nothing.
    machine.timer_log.reserve(3 * 256);
    player_start(run, carried.present && carried.paused);
    machine.next_tick = host_now() + machine.tick_period;
    install_fault_signals();
}

const ShowFacts& host_show_facts() { return machine.show; }

void host_observe(const MachineObserver& observer) { machine.observers.push_back(observer); }

int host_carried_log() { return machine.carried_log; }
bool host_started_again() { return machine.started_again; }
void host_set_carried_log(int fd) { machine.carried_log = fd; }

void announce_frame(uint64_t index, const uint8_t* screen, const uint8_t* dac, ClockTime t)
{
    for (const MachineObserver& o : machine.observers)
        if (o.frame_presented) o.frame_presented(index, screen, dac, t);
}

void announce_audio_rate(uint32_t rate)
{
    for (const MachineObserver& o : machine.observers)
        if (o.audio_rate) o.audio_rate(rate);
}

void announce_audio(const int16_t* frames, uint32_t count, uint64_t first)
{
    for (const MachineObserver& o : machine.observers)
        if (o.audio_rendered) o.audio_rendered(frames, count, first);
}

bool audio_is_observed()
{
    for (const MachineObserver& o : machine.observers)
        if (o.audio_rendered) return true;
    return false;
}

void host_watch_show(const uint16_t* music_pos, const uint32_t* tick_count)
{
    machine.music_pos = music_pos;
    machine.tick_count = tick_count;
}

uint16_t watched_music_pos() { return machine.music_pos ? *machine.music_pos : 0; }
uint32_t watched_tick_count() { return machine.tick_count ? *machine.tick_count : 0; }

Backend& host_backend() { return *machine.backend; }
const HostOptions& host_options() { return machine.options; }

// ---- Interrupt windows and waits ----

void interrupt_window()
{
    // No events and no ticks during a fault signal's report: polling enters
    // the display server, and the show's tick has nothing left to move.
    if (!host_on_main_thread() || host_in_fault_signal()) return;
    machine.backend->poll_events();
    player_window(machine.in_interrupt);
    if (interrupted_by_signal) machine.quit_requested = true;
    bool at_limit = machine.options.max_seconds && host_now() >= clock_of_seconds(*machine.options.max_seconds);
    if (at_limit) machine.quit_requested = true;
    if (machine.quit_requested && !machine.in_interrupt) {
        // The run's own start position lies past its end, so it would show
        // nothing: only a position against a time gets here, before any
        // frame (the parse compares the rest).
        if (at_limit && host_seeking() && !machine.started_again && machine.options.start && !interrupted_by_signal &&
            !machine.quitting) {
            // Once: the way out may wait in interrupt windows of its own.
            machine.quitting = true;
            char text[200];
            std::snprintf(text, sizeof text,
                          "--max-seconds: the run ends at %.3f s of show, before it reaches --start %s: it would "
                          "show nothing; the show lasts %.3f s (see --help)",
                          *machine.options.max_seconds, position_text(*machine.options.start).c_str(),
                          machine.show.last_frame_seconds);
            host_fail(exit_usage, text);
        }
        quit_now();
    }
    // With the keyboard line unmasked the system takes the key bytes itself.
    if (!(machine.pic_mask & 0x02) && !machine.key_queue.empty() && !host_seeking()) {
        machine.key_latch = machine.key_queue.back();
        machine.key_queue.clear();
    }
    deliver_due_ticks();
    if (!machine.in_interrupt) audio_catch_up(host_now());
}

void host_wait_until(ClockTime target)
{
    ClockTime limit = machine.options.max_seconds ? clock_of_seconds(*machine.options.max_seconds) : UINT64_MAX;
    for (;;) {
        interrupt_window();
        ClockTime now = host_now();
        if (now >= target) return;
        ClockTime next = std::min({machine.next_tick, target, std::max(limit, now)});
        if (!host_seeking())
            for (const MachineObserver& o : machine.observers)
                if (o.clock_moves) o.clock_moves(now, next);
        player_sleep_until(next);
    }
}

bool host_signalled() { return interrupted_by_signal != 0; }
bool host_quit_asked() { return machine.quit_requested || interrupted_by_signal; }

void quit_now()
{
    if (machine.quitting) return;
    machine.quitting = true;
    if (machine.quit_handler) machine.quit_handler();
    host_exit(0);
}

void announce_part_end()
{
    for (const MachineObserver& o : machine.observers)
        if (o.part_ends) o.part_ends();
}

void host_push_key(uint8_t scan_code) { machine.key_queue.push_back(scan_code); }
void host_request_quit() { machine.quit_requested = true; }
void host_set_quit_handler(void (*handler)()) { machine.quit_handler = handler; }

const std::vector<uint8_t>& host_timer_log() { return machine.timer_log; }
uint64_t host_end_of_interrupt_count() { return machine.end_of_interrupts; }

// ---- Keyboard, interrupt controller, timer ----

uint8_t keyboard_read_port()
{
    interrupt_window();
    // Keys pressed on the way to the start position wait for the show to
    // go on live: the way there is the show as it ran without them.
    if (!machine.key_queue.empty() && !host_seeking()) {
        machine.key_latch = machine.key_queue.front();
        machine.key_queue.pop_front();
    }
    return machine.key_latch;
}

uint8_t pic_read_mask()
{
    interrupt_window();
    return machine.pic_mask;
}

void pic_write_mask(uint8_t mask)
{
    machine.pic_mask = mask;
    interrupt_window();
}

void pic_end_of_interrupt()
{
    ++machine.end_of_interrupts;
    interrupt_window();
}

void timer_program(uint8_t control, uint8_t low, uint8_t high)
{
    machine.timer_log.insert(machine.timer_log.end(), {control, low, high});
    // Channel 0, low byte then high byte: the only way the show programs it.
    if ((control & 0xF0) == 0x30) set_timer_divisor(uint32_t(high) << 8 | low);
    interrupt_window();
}

// ---- Vectors and callbacks ----

InterruptHandler host_get_vector(uint8_t vector) { return machine.vectors[vector]; }
void host_set_vector(uint8_t vector, InterruptHandler handler) { machine.vectors[vector] = handler; }
uint32_t host_get_real_vector(uint8_t vector) { return machine.real_vectors[vector]; }
void host_set_real_vector(uint8_t vector, uint32_t segment_offset) { machine.real_vectors[vector] = segment_offset; }

uint32_t host_alloc_callback(InterruptHandler procedure)
{
    // Callbacks live in a real-mode segment of their own, 16 bytes apart.
    uint32_t address = 0xC800u << 16 | (machine.next_callback++ * 16u & 0xFFFF);
    machine.callbacks[address] = procedure;
    return address;
}

void host_free_callback(uint32_t segment_offset) { machine.callbacks.erase(segment_offset); }

// ---- Memory, console, environment, exit ----

uint8_t* host_program_base() { return machine.arena; }

bool host_alloc_memory(uint32_t size, uint32_t* offset, uint32_t* handle)
{
    uint32_t start = conventional_size + machine.extended_used;
    if (size == 0 || start > machine.extended_end || size > machine.extended_end - start) return false;
    machine.extended_blocks.emplace_back(start, size);
    machine.extended_used += (size + 15u) & ~15u;
    *offset = start;
    *handle = static_cast<uint32_t>(machine.extended_blocks.size());
    return true;
}

void host_free_memory(uint32_t handle)
{
    if (handle == 0 || handle > machine.extended_blocks.size()) return;
    if (handle == machine.extended_blocks.size()) {
        machine.extended_blocks.pop_back();
        machine.extended_used =
            machine.extended_blocks.empty()
                ? 0
                : machine.extended_blocks.back().first + machine.extended_blocks.back().second - conventional_size;
        machine.extended_used = (machine.extended_used + 15u) & ~15u;
    }
}

void console_write(const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(STDOUT_FILENO, bytes, count);
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

uint32_t host_environment() { return environment_offset; }

void host_set_exit_observer(void (*observer)(int code)) { machine.exit_observer = observer; }

void host_exit(int code)
{
    bool in_fault = host_in_fault_signal();
    player_at_exit(code);
    for (const MachineObserver& o : machine.observers)
        if (o.run_ends) code = o.run_ends(code);
    if (machine.backend && host_on_main_thread()) {
        audio_shutdown();
        if (!in_fault) machine.backend->shutdown();
    }
    if (machine.exit_observer) machine.exit_observer(code);
    if (!in_fault) std::fflush(stdout);
    // As other tools do when their reader goes: the signal, now that every
    // output is complete or removed.
    if (code == exit_output_closed) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    std::_Exit(code);
}

void host_say(const std::string& message)
{
    for (const MachineObserver& o : machine.observers)
        if (o.line_comes) o.line_comes();
    std::fprintf(stderr, "afterglow: %s\n", message.c_str());
}

void host_fail(int code, const std::string& message)
{
    host_say(message);
    host_exit(code);
}
