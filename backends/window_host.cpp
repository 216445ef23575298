// The window's process of a window run: it opens the window, starts the
// show's machine in a process of its own (this program again, with the same
// command line and the channel's descriptor in the environment), and then
// shows the pictures and titles it gives, plays the sound its audio thread
// renders on the device kept open here, and hands it the keys. The show
// starts itself again in that process for a seek or a loop; the window,
// its size, place and state, the pointer and the device stay as they are.
// A fault in the show never touches the display connection. The run ends
// with the show's process, and with its exit code.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "backends/backends.h"
#include "backends/show_channel.h"
#include "backends/window_host.h"
#include "platform/host.h"

extern char** environ;

namespace {

// How long the device's thread waits for the show to render a buffer
// before it plays silence (an image starting itself again renders none).
constexpr int render_wait_ms = 100;
// How often the window takes its events while the show sends nothing.
constexpr int idle_wait_ms = 5;

ShowChannel* channel = nullptr;
volatile pid_t show_pid = -1;

void send(ChannelInput input)
{
    channel_lock(*channel);
    if (channel->input_written - channel->input_read < std::size(channel->input))
        channel->input[channel->input_written++ % std::size(channel->input)] = input;
    channel_unlock(*channel);
}

void send_scan_code(uint8_t code) { send({ChannelInput::scan_code, code}); }
void send_player_key(PlayerKey key) { send({ChannelInput::player_key, static_cast<uint8_t>(key)}); }
void send_quit() { send({ChannelInput::quit, 0}); }

// The device's thread: each buffer is the show's, rendered on its audio
// thread, or silence while it renders none.
void render_from_show(int16_t* out, uint32_t count)
{
    const int64_t at = channel_now_ns(*channel);
    bool rendered = false;
    channel_lock(*channel);
    if (channel->renderer_live && count <= std::size(channel->render_frames) / 2) {
        channel->render_count = count;
        uint64_t asked = ++channel->render_asked;
        pthread_cond_signal(&channel->to_renderer);
        for (int waited = 0; channel->render_done != asked && channel->renderer_live && waited < render_wait_ms;
             waited += 10)
            channel_wait(*channel, channel->to_device, 10);
        rendered = channel->render_done == asked;
        if (rendered) std::memcpy(out, channel->render_frames, size_t(count) * 4);
    }
    channel_unlock(*channel);
    if (!rendered) std::memset(out, 0, size_t(count) * 4);
    channel->buffer_frames.store(count, std::memory_order_release);
    channel->callback_ns.store(at, std::memory_order_release);
    channel->frames_done.fetch_add(count, std::memory_order_acq_rel);
}

// A terminating signal is the show's to take: it ends the run through its
// normal shutdown, and this process ends with it.
void forward_signal(int signal)
{
    if (show_pid > 0) ::kill(show_pid, signal);
}

// A fault signal sent from outside goes to the show, which reports it; one
// raised here is this process's own fault.
void forward_fault(int signal, siginfo_t* info, void*)
{
    if (info->si_code <= 0 && show_pid > 0) {
        ::kill(show_pid, signal);
        return;
    }
    std::signal(signal, SIG_DFL);
}

void install_forwarding()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM})
        if (std::signal(signal, forward_signal) == SIG_IGN) std::signal(signal, SIG_IGN);
    struct sigaction fault {};
    fault.sa_sigaction = forward_fault;
    fault.sa_flags = SA_SIGINFO;
    for (int signal : {SIGSEGV, SIGFPE, SIGBUS}) ::sigaction(signal, &fault, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// This program again, with its command line and the channel, with the
// signals as a program starts with them.
pid_t start_show(int channel_fd)
{
    const std::vector<std::string>& command_line = host_command_line();
    if (command_line.empty()) return -1;
    std::vector<std::string> args = command_line;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    const std::string prefix = std::string(show_channel_variable) + "=";
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*entry);
    env.push_back(prefix + std::to_string(channel_fd));
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Caught signals start as the default in the new image, ignored ones
    // stay ignored (as nohup asks); the pipe's is this process's own.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, &attr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    return pid;
}

// Answers the show's request of the device, the channel's lock not held
// (the device's thread takes it while the device's own lock is held).
void answer(Backend& window, DeviceRequest request, uint32_t rate, uint32_t& open_rate)
{
    bool ok = true;
    std::string reason;
    switch (request) {
    case DeviceRequest::open:
        if (open_rate != rate) {
            if (open_rate != 0) window.close_audio();
            open_rate = 0;
            ok = window.open_audio(rate, render_from_show, reason);
            if (ok) open_rate = rate;
        }
        break;
    case DeviceRequest::start:
        window.pause_audio(true);
        channel->frames_done.store(0, std::memory_order_release);
        channel->callback_ns.store(0, std::memory_order_release);
        window.start_audio();
        break;
    case DeviceRequest::pause: window.pause_audio(true); break;
    case DeviceRequest::resume:
        // What is heard is estimated again from the last buffer, not from
        // the time that passed while nothing played.
        channel->callback_ns.store(channel_now_ns(*channel), std::memory_order_release);
        window.pause_audio(false);
        break;
    case DeviceRequest::close: window.pause_audio(true); break;
    case DeviceRequest::none: break;
    }
    channel_lock(*channel);
    channel->answer_ok = ok;
    std::snprintf(channel->answer_reason, sizeof channel->answer_reason, "%s", reason.c_str());
    channel->answer_serial = channel->request_serial;
    pthread_cond_signal(&channel->to_show);
    channel_unlock(*channel);
}

// On a failure of this process the show's ends first, through its normal
// shutdown (its outputs complete).
int end_show_first(int code)
{
    if (show_pid > 0) {
        ::kill(show_pid, SIGTERM);
        int status = 0;
        ::waitpid(show_pid, &status, 0);
    }
    return code;
}

// The display server went away: the show, told not to wait for this
// process, ends, and the run ends with the code of a missing device and one
// line.
[[noreturn]] void display_lost()
{
    channel->window_gone = true;
    pthread_cond_broadcast(&channel->to_show);
    host_fail(exit_no_device, "the display went away");
}

[[noreturn]] void end_with(Backend& window, int status)
{
    channel_lock(*channel);
    channel->renderer_live = false;
    pthread_cond_broadcast(&channel->to_device);
    channel_unlock(*channel);
    window.shutdown();
    std::fflush(stdout);
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
        std::_Exit(128 + WTERMSIG(status));
    }
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : exit_no_device);
}

}  // namespace

[[noreturn]] void run_window_host(const HostOptions& options)
{
    int channel_fd = -1;
    channel = make_show_channel(channel_fd);
    if (!channel) host_fail(exit_no_device, std::string("cannot share memory with the show: ") + std::strerror(errno));
    MachineObserver show;
    show.run_ends = end_show_first;
    host_observe(show);
    // The show's process takes the scripted keys on the run's clock.
    HostOptions window_options = options;
    window_options.esc_at.clear();
    window_options.key_at.clear();
    WindowInput input;
    input.scan_code = send_scan_code;
    input.player_key = send_player_key;
    input.quit = send_quit;
    input.display_lost = display_lost;
    std::string reason;
    std::unique_ptr<Backend> window = make_window_backend(window_options, reason, input);
    if (!window) host_fail(exit_no_device, "no display: " + reason + " (use --headless to run without one)");
    if (!window->open_display(reason)) {
        window->shutdown();
        host_fail(exit_no_device, "cannot open the display: " + reason);
    }
    install_forwarding();
    show_pid = start_show(channel_fd);
    if (show_pid <= 0) {
        int error = errno;
        window->shutdown();
        host_fail(exit_no_device, std::string("cannot start the show: ") + std::strerror(error));
    }

    std::vector<uint8_t> screen(screen_bytes), dac(palette_bytes);
    uint64_t shown_picture = 0, shown_title = 0, shown_player = 0, answered = 0;
    PlayerState player;
    uint32_t open_rate = 0;
    char title[sizeof channel->title];
    for (;;) {
        window->poll_events();
        channel_lock(*channel);
        if (channel->picture_serial == shown_picture && channel->title_serial == shown_title &&
            channel->request_serial == answered)
            channel_wait(*channel, channel->to_window, idle_wait_ms);
        bool new_picture = channel->picture_serial != shown_picture;
        if (new_picture) {
            std::memcpy(screen.data(), channel->screen, screen_bytes);
            std::memcpy(dac.data(), channel->dac, palette_bytes);
            shown_picture = channel->picture_serial;
        }
        bool new_title = channel->title_serial != shown_title;
        if (new_title) {
            std::memcpy(title, channel->title, sizeof title);
            title[sizeof title - 1] = 0;
            shown_title = channel->title_serial;
        }
        bool new_player = channel->player_serial != shown_player;
        if (new_player) {
            player = channel->player;
            shown_player = channel->player_serial;
        }
        bool asked = channel->request_serial != answered;
        DeviceRequest request = channel->request;
        uint32_t rate = channel->request_rate;
        answered = channel->request_serial;
        channel_unlock(*channel);
        if (asked) answer(*window, request, rate, open_rate);
        if (new_title) window->set_title(title);
        if (new_player) window->player_state(player);
        if (new_picture) window->refresh(screen.data(), dac.data());
        int status = 0;
        if (::waitpid(show_pid, &status, WNOHANG) == show_pid) end_with(*window, status);
    }
}
