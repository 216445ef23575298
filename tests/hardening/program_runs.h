// Runs of the shipped program and of its trial build for the hardening
// tests: a prepared environment, standard output captured, standard error
// and the trial's exit journal read back from files.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
    int exit_code = -1;                // -1 when the program did not exit normally
    int signal = 0;                    // the signal that ended it, if any
    std::string out;                   // standard output
    std::string err;                   // standard error
    std::vector<std::string> journal;  // the trial's journal, line by line
};

struct RunSetup {
    // "NAME=value" sets a variable, "-NAME" removes it.
    std::vector<std::string> environment;
    // Shell commands run just before the program replaces the shell
    // (resource limits, ignored signals), inherited by the program.
    std::string shell_prefix;
    // Runs in the test while the program runs, with its process id.
    std::function<void(int pid)> while_running;
};

// A file name in the test's temporary directory, unique to this process.
std::string scratch_path(const std::string& name);

// Runs the program at `path`; a trial run also gets a journal.
ProgramRun run_program_with(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup = {});
ProgramRun run_trial(const std::vector<std::string>& args, const RunSetup& setup = {});

// Waits until the file holds at least `bytes` bytes; false after 30 s.
bool wait_for_file(const std::string& path, long bytes);

// The environment of a window run that needs no display server and no
// sound hardware: SDL's dummy video and its file-writing audio output.
std::vector<std::string> window_without_hardware(const std::string& audio_file);

// True when the process ends (or has ended) within `seconds`; otherwise it
// is killed and the answer is false.
bool ends_within(int pid, int seconds);
