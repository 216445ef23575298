// The show played again from the start in a fresh image of this program: to
// go to another order (the new run replays the show on its virtual clock up
// to it) and for --loop. What the run carries over (its clock, so scripted
// keys and the headless clock go on; the volume, muting and pause; the open
// frame log) passes in one environment variable that the next image reads
// and removes.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/machine.h"

namespace {

constexpr const char* carried_variable = "AFTERGLOW_CARRIED";

std::vector<std::string> command_line;

// Options that the next image is given afresh.
bool replaced_option(const std::string& arg, bool& takes_value)
{
    for (const char* name : {"--start", "--volume"}) {
        std::string n(name);
        if (arg == n) return takes_value = true;
        if (arg.rfind(n + "=", 0) == 0) return !(takes_value = false);
    }
    takes_value = false;
    return arg == "--fullscreen";
}

}  // namespace

void host_set_command_line(int argc, char** argv) { command_line.assign(argv, argv + argc); }

const std::vector<std::string>& host_command_line() { return command_line; }

Carried read_carried()
{
    Carried carried;
    const char* text = std::getenv(carried_variable);
    if (!text) return carried;
    unsigned long long clock = 0;
    int volume = 0, muted = 0, paused = 0, log_fd = -1;
    // Taken only whole and within bounds, and the descriptor only when it is
    // open: anything else is a run of its own. The pause comes last and may
    // be left out (the page carries none).
    int fields = std::sscanf(text, "%llu %d %d %d %d", &clock, &volume, &muted, &log_fd, &paused);
    if (fields >= 4 && volume >= 0 && volume <= 100 && (log_fd < 0 || ::fcntl(log_fd, F_GETFD) >= 0)) {
        carried.present = true;
        carried.run_clock = clock;
        carried.volume = volume;
        carried.muted = muted != 0;
        carried.paused = paused != 0;
        carried.log_fd = log_fd;
        if (log_fd >= 0) ::fcntl(log_fd, F_SETFD, FD_CLOEXEC);
    }
    ::unsetenv(carried_variable);
    return carried;
}

void restart_show(std::optional<uint16_t> start, const Carried& carried, bool fullscreen)
{
    std::vector<std::string> args;
    bool skip_value = false;
    for (size_t i = 0; i < command_line.size(); ++i) {
        bool takes_value = false;
        if (skip_value) {
            skip_value = false;
            continue;
        }
        if (i > 0 && replaced_option(command_line[i], takes_value)) {
            skip_value = takes_value;
            continue;
        }
        args.push_back(command_line[i]);
    }
    if (start) {
        char position[16];
        std::snprintf(position, sizeof position, "%u:%u", *start >> 8, *start & 0xFF);
        args.insert(args.begin() + 1, {"--start", position});
    }
    if (fullscreen) args.insert(args.begin() + 1, "--fullscreen");
    if (carried.log_fd >= 0) ::fcntl(carried.log_fd, F_SETFD, 0);
    char text[96];
    std::snprintf(text, sizeof text, "%llu %d %d %d %d", static_cast<unsigned long long>(carried.run_clock),
                  carried.volume, carried.muted ? 1 : 0, carried.log_fd, carried.paused ? 1 : 0);
    ::setenv(carried_variable, text, 1);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "afterglow: cannot start the show again: %s\n", std::strerror(errno));
    std::_Exit(exit_no_device);
}
