// The command line of the executable: a run, or what it asks printed and
// the end of the process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/options.h"

RunOptions parse_options(int argc, char** argv)
{
    CommandLine line = read_command_line(argc, argv);
    if (line.run) return line.options;
    // Help or the version that cannot be written is a failed output.
    if (std::fputs(line.output.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
        host_fail(exit_no_device, std::string("cannot write to standard output: ") + std::strerror(errno));
    if (line.exit_code == 0) host_exit(0);
    // The error is the line as printed: said again without its name and end.
    const std::string name = "afterglow: ";
    std::string message = line.error.substr(line.error.rfind(name, 0) == 0 ? name.size() : 0);
    if (!message.empty() && message.back() == '\n') message.pop_back();
    host_fail(line.exit_code, message);
}
