// The frame log, the per-frame PNGs and the shots at music positions (at
// the size the options give). Reads each presented frame, its palette and
// the show's position and tick count; writes the files the options name.
// Every write is checked: a failure ends the run with one line and 69, a
// log whose reader has gone ends it quietly. An existing log is emptied only
// once the run shows its first frame.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "capture/frame_outputs.h"
#include "capture/output_files.h"
#include "capture/png_writer.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

struct FrameOutputs {
    // Written line by line with write(2): nothing waits in a buffer, so a
    // fault report can end the process without flushing anything.
    int log = -1;
    std::string log_path;
    // The log is emptied only as the first frame is written, so a run that
    // ends before it (a failed start, a refusal once the run is under
    // way) leaves the log that was there; a log this run created is then
    // removed again.
    bool log_begun = false;
    bool log_created = false;
    std::string frames_dir;
    std::string shot_dir;
    std::set<uint16_t> shots_pending;
    FrameLayout frame_layout;  // every frame: the screen itself
    FrameLayout shot_layout;
};

FrameOutputs outputs;

void write_png_or_fail(const std::string& path, const uint8_t* screen, const uint8_t* dac, const FrameLayout& layout)
{
    std::string error;
    if (!write_screen_png(path, screen, dac, layout, error)) host_fail(exit_no_device, error);
}

void make_directory(const std::string& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        // A link to nothing is not a folder that exists.
        std::error_code not_there;
        std::string why = error.message();
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(dir, not_there)) &&
            !std::filesystem::exists(dir, not_there))
            why =
                "it is a link to " + std::filesystem::read_symlink(dir, not_there).string() + ", which does not exist";
        host_fail(exit_no_device, "cannot create folder " + dir + ": " + why);
    }
}

// A frame's file in `dir`, or "" when it holds none.
std::string frame_file_in(const std::string& dir)
{
    std::error_code error;
    for (std::filesystem::directory_iterator at(dir, error), end; !error && at != end; at.increment(error)) {
        std::string name = at->path().filename().string();
        if (is_frame_file_name(name)) return name;
    }
    return "";
}

void write_log_line(const char* line, size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(outputs.log, line, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EPIPE) host_exit(exit_output_closed);
        if (written <= 0)
            host_fail(exit_no_device,
                      "cannot write " + outputs.log_path + ": " + std::strerror(written < 0 ? errno : EIO));
        line += written;
        length -= static_cast<size_t>(written);
    }
}

}  // namespace

uint64_t frame_hash(const uint8_t* screen, const uint8_t* dac)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](const uint8_t* bytes, int count) {
        for (int i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    };
    add(screen, screen_bytes);
    add(dac, palette_bytes);
    return hash;
}

namespace {

// A log that never got a frame: one this run created goes again.
void forget_unbegun_log()
{
    if (outputs.log_created && !outputs.log_begun) ::unlink(outputs.log_path.c_str());
    outputs.log_created = false;
}

// Opens the log without emptying it. A FIFO with no reader yet would block
// the run without a word: it is said once, then waited for.
int open_log_file(const std::string& path)
{
    int log = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (log < 0 && errno == ENXIO) {
        host_say("waiting for a reader of the frame log " + path);
        log = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else if (log < 0 && errno == ENOENT) {
        log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        outputs.log_created = log >= 0;
    }
    if (log >= 0) ::fcntl(log, F_SETFL, ::fcntl(log, F_GETFL) & ~O_NONBLOCK);
    return log;
}

}  // namespace

void frame_outputs_start(const CaptureOptions& options, int open_log)
{
    if (!options.frame_log.empty()) {
        outputs.log_path = options.frame_log;
        // A run started again goes on with the log it is handed.
        outputs.log_begun = open_log >= 0;
        outputs.log = open_log >= 0 ? open_log : open_log_file(options.frame_log);
        if (outputs.log < 0)
            host_fail(exit_no_device, "cannot write " + options.frame_log + ": " + std::strerror(errno));
    }
    outputs.frames_dir = options.frames_dir;
    outputs.frame_layout = frame_layout(FrameSize{screen_width, screen_height}, ScaleMode::integer);
    if (!outputs.frames_dir.empty()) {
        make_directory(outputs.frames_dir);
        // Frames of another run would stand among this run's, a longer run's
        // past its end: the folder is refused rather than emptied. An image
        // that plays the show again goes on with the run's own.
        std::string earlier = host_started_again() ? "" : frame_file_in(outputs.frames_dir);
        if (!earlier.empty())
            host_fail(exit_usage, "--frames " + outputs.frames_dir + " already holds frames of another run (" +
                                      earlier + "): empty it or name another folder");
    }
    outputs.shot_dir = options.shot_dir;
    outputs.shots_pending.insert(options.shots.begin(), options.shots.end());
    outputs.shot_layout = frame_layout(options.size.value_or(FrameSize{screen_width, screen_height}), options.scale);
    if (!outputs.shots_pending.empty()) make_directory(outputs.shot_dir);
}

void frame_outputs_presented(uint64_t index, const uint8_t* screen, const uint8_t* dac, ClockTime t)
{
    uint16_t position = watched_music_pos();
    if (outputs.log >= 0 && !outputs.log_begun) {
        outputs.log_begun = true;
        // Emptied now; a pipe or a device has nothing to empty.
        struct stat status {};
        if (::fstat(outputs.log, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(outputs.log, 0) != 0)
            host_fail(exit_no_device, "cannot write " + outputs.log_path + ": " + std::strerror(errno));
    }
    if (outputs.log >= 0) {
        char line[96];
        int length = std::snprintf(line, sizeof line, "%llu %.3f %04X %u %016llx\n",
                                   static_cast<unsigned long long>(index), seconds_of(t) * 1000.0, position,
                                   watched_tick_count(), static_cast<unsigned long long>(frame_hash(screen, dac)));
        write_log_line(line, static_cast<size_t>(length));
    }
    if (!outputs.frames_dir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(index));
        write_png_or_fail(outputs.frames_dir + name, screen, dac, outputs.frame_layout);
    }
    if (outputs.shots_pending.erase(position)) {
        char name[32];
        std::snprintf(name, sizeof name, "/o%02ur%02u.png", position >> 8, position & 0xFF);
        write_png_or_fail(outputs.shot_dir + name, screen, dac, outputs.shot_layout);
    }
}

int frame_outputs_log_descriptor() { return outputs.log; }

int frame_outputs_finish(int code)
{
    if (outputs.log < 0) return code;
    if (code != 0) forget_unbegun_log();
    int log = outputs.log;
    outputs.log = -1;
    // A file system that reports a lost write only at close (NFS, FUSE).
    if (::close(log) != 0 && errno != EINTR && code == 0 && !host_in_fault_signal()) {
        host_say("cannot write " + outputs.log_path + ": " + std::strerror(errno));
        return exit_no_device;
    }
    return code;
}
