// The command line: the options of a run, checked as given.
#pragma once

#include <string>

#include "app/run_afterglow.h"

// The command line read without ending the process: a run, or the exit
// code with what to print (help or version on standard output, one error
// line on standard error).
struct CommandLine {
    RunOptions options;
    bool run = false;
    int exit_code = 0;
    std::string output;
    std::string error;
};
CommandLine read_command_line(int argc, const char* const* argv);

// Parses the command line. Prints help, version or one error line and exits
// when the options do not describe a run.
RunOptions parse_options(int argc, char** argv);
