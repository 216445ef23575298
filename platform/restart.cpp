// The show played again from the start in a fresh image of this program: to
// go to another order (the new run replays the show on its virtual clock up
// to it) and for --loop. What the run carries over (its clock, so scripted
// keys and the headless clock go on; the volume, muting and pause; the open
// frame log) passes in one environment variable that the next image reads
// and removes.
#include <cerrno>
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
    const char* value = std::getenv(carried_variable);
    if (!value) return carried;
    std::string text = value;
    ::unsetenv(carried_variable);
    if (!parse_carried(text, carried))
        host_fail(exit_usage, std::string(carried_variable) +
                                  " holds what afterglow never sets there when it starts the show again: unset it");
    if (carried.log_fd >= 0 && ::fcntl(carried.log_fd, F_GETFD) < 0)
        host_fail(exit_usage, std::string(carried_variable) + " names frame log descriptor " +
                                  std::to_string(carried.log_fd) + ", which is not open: unset it");
    if (carried.log_fd >= 0) ::fcntl(carried.log_fd, F_SETFD, FD_CLOEXEC);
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
    if (start) args.insert(args.begin() + 1, {"--start", position_text(*start)});
    if (fullscreen) args.insert(args.begin() + 1, "--fullscreen");
    if (carried.log_fd >= 0) ::fcntl(carried.log_fd, F_SETFD, 0);
    ::setenv(carried_variable, carried_text(carried).c_str(), 1);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv("/proc/self/exe", argv.data());
    host_fail(exit_no_device, std::string("cannot start the show again: ") + std::strerror(errno));
}
