// Helpers for the capture tests: runs of the real executable with standard
// error kept, ffprobe's view of a file, decoded video and audio, PNG pictures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/frame_log.h"
#include "tests/support/test_host.h"

// A fresh empty folder for one test, removed with everything in it when
// the test is done.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string path;
};
// The names of the files in `folder`, sorted.
std::vector<std::string> files_in(const std::string& folder);

struct RunResult {
    int exit_code = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs afterglow with `args` in `folder`; `path`, when not empty, is the
// PATH it sees.
RunResult run_afterglow(const std::string& folder, const std::vector<std::string>& args, const std::string& path = "");

// Runs `path` with `args` in a window on the X display `display` (empty:
// SDL's dummy display), the sound going nowhere through SDL's file output
// at a card's pace; `watch` as run_program's `after_start`.
ChildResult run_in_window(const std::string& display, const std::string& path, const std::vector<std::string>& args,
                          const std::function<void(int pid)>& watch = {});

// Standard output of a shell command.
std::string shell_output(const std::string& command);

// ffprobe's fields of each stream of `file` (with counted frames), keyed by
// codec_type ("video", "audio").
std::map<std::string, std::map<std::string, std::string>> probe_streams(const std::string& file);
// A rate such as "125875/1796" as a number.
double rational(const std::string& text);

// Every video frame of `file` as 24-bit pixels, one after the other.
std::vector<uint8_t> decoded_video(const std::string& file);
// One entry per video frame of `file`, in order: the MD5 of its decoded pixels.
std::vector<std::string> frame_digests(const std::string& file);
// The first audio stream of `file` as interleaved 16-bit stereo samples.
std::vector<int16_t> decoded_audio(const std::string& file);

struct Png {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;   // indices when indexed, else red, green, blue
    std::vector<uint8_t> palette;  // 256 x red, green, blue (8-bit) when indexed
};
Png read_png(const std::string& path);

// A whole file.
std::vector<uint8_t> file_bytes(const std::string& path);
