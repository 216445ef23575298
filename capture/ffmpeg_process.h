// ffmpeg as a child process: found on PATH, started with its messages kept
// in memory, fed raw data through a pipe on its descriptor 3. The
// lossless record's workers, this program started again, run the same way.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The ffmpeg executable on PATH; empty when it is not installed.
std::string find_ffmpeg();

class FfmpegProcess {
public:
    FfmpegProcess() = default;
    FfmpegProcess(const FfmpegProcess&) = delete;
    FfmpegProcess& operator=(const FfmpegProcess&) = delete;
    ~FfmpegProcess() { kill(); }

    // Starts `program` with `args`; with `with_input` its "pipe:3" is the
    // reading end of a pipe that write() feeds. Standard input is empty,
    // standard output and error go to a file in memory. The child gets a process
    // group of its own, so that Ctrl-C at the terminal reaches only us and
    // the capture ends through our own shutdown.
    bool start(const std::string& program, const std::vector<std::string>& args, bool with_input, std::string& error);
    // False when ffmpeg has stopped reading.
    bool write(const void* bytes, size_t count);
    // Closes the pipe and waits; false with the log's first and last lines
    // when ffmpeg did not succeed.
    bool finish(std::string& error);
    // True while the child runs; once it has ended, finish() gives its verdict
    // without waiting.
    bool running();
    // Sends `signal` to the child, if it still runs.
    void signal(int signal);
    // What messages call the child (ffmpeg unless told).
    void set_name(const std::string& name) { name_ = name; }
    // Ends the child at once, if there is one.
    void kill();

private:
    std::string read_log() const;
    void close_log();

    pid_t pid_ = -1;
    int input_ = -1;
    int log_ = -1;  // the child's standard output and error
    bool ended_ = false;
    int status_ = 0;
    std::string name_ = "ffmpeg";
};

// Runs ffmpeg to completion; false with its log's first and last lines on
// failure.
bool run_ffmpeg(const std::string& program, const std::vector<std::string>& args, std::string& error);
