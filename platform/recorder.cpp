// The frame log, the per-frame PNGs and the shots at music positions (at
// the size the options give). Reads each presented frame, its palette and
// the show's position and tick count; writes the files the options name.
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/recorder.h"

namespace {

struct Recorder {
    // Null means no log was asked for, or that it has been closed.
    FILE* log = nullptr;
    std::string frames_dir;
    std::string shot_dir;
    // Positions still waiting for their shot; being a set, it takes a position given twice as one
    // shot.
    std::set<uint16_t> shots_pending;
    FrameLayout frame_layout;  // every frame: the screen itself
    FrameLayout shot_layout;
    uint64_t frame_index = 0;
};

Recorder recorder;

// Leaves through host_exit, which closes the devices the host opened before the process ends.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "afterglow: %s\n", message.c_str());
    host_exit(exit_no_device);
}

void write_png_or_fail(const std::string& path, const uint8_t* screen, const uint8_t* dac, const FrameLayout& layout)
{
    std::string error;
    if (!write_screen_png(path, screen, dac, layout, error)) fail(error);
}

void make_directory(const std::string& dir)
{
    // A directory that already exists is no error, and missing parents are made too. The
    // error_code form reports failure without throwing.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "afterglow: cannot create directory %s: %s\n", dir.c_str(), error.message().c_str());
        std::exit(exit_usage);
    }
}

}  // namespace

// FNV-1a over the pixels, then the palette: each byte is xored in before the multiplication, so
// byte order matters. Hashing the palette as well lets a fade that leaves the pixels alone still
// change the result.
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

void recorder_start(const HostOptions& options)
{
    if (!options.frame_log.empty()) {
        recorder.log = std::fopen(options.frame_log.c_str(), "w");
        if (!recorder.log) {
            std::fprintf(stderr, "afterglow: cannot write %s\n", options.frame_log.c_str());
            std::exit(exit_usage);
        }
    }
    recorder.frames_dir = options.frames_dir;
    recorder.frame_layout = frame_layout(FrameSize{screen_width, screen_height}, ScaleMode::integer);
    if (!recorder.frames_dir.empty()) make_directory(recorder.frames_dir);
    recorder.shot_dir = options.shot_dir;
    recorder.shots_pending.insert(options.shots.begin(), options.shots.end());
    recorder.shot_layout = frame_layout(options.size.value_or(FrameSize{screen_width, screen_height}), options.scale);
    // Without shots asked for, the shot directory is neither needed nor created.
    if (!recorder.shots_pending.empty()) make_directory(recorder.shot_dir);
}

void recorder_frame(const uint8_t* screen, const uint8_t* dac, ClockTime t)
{
    // The index is taken before the count goes up, so the first frame is 0, and it advances even
    // when nothing is written.
    uint64_t index = recorder.frame_index++;
    uint16_t position = watched_music_pos();
    if (recorder.log) {
        // Time goes out in milliseconds and the position as four hex digits: 1.5 seconds at order
        // 3, row 16 gives "1500.000 0310".
        std::fprintf(recorder.log, "%llu %.3f %04X %u %016llx\n", static_cast<unsigned long long>(index),
                     seconds_of(t) * 1000.0, position, watched_tick_count(),
                     static_cast<unsigned long long>(frame_hash(screen, dac)));
    }
    if (!recorder.frames_dir.empty()) {
        char name[32];
        // Zero padding keeps names in frame order when sorted: index 7 gives "/000007.png". Past
        // 999999 the number simply grows wider, and the buffer holds even a full 64-bit index.
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(index));
        write_png_or_fail(recorder.frames_dir + name, screen, dac, recorder.frame_layout);
    }
    // erase returns 1 only while the position is pending, so the first frame presented there takes
    // the shot and later frames at the same position do not. The match is exact: a position no
    // frame lands on yields no picture.
    if (recorder.shots_pending.erase(position)) {
        char name[32];
        // The high byte is the order and the low byte the row, both in decimal here: 0x0310
        // becomes "/o03r16.png".
        std::snprintf(name, sizeof name, "/o%02ur%02u.png", position >> 8, position & 0xFF);
        write_png_or_fail(recorder.shot_dir + name, screen, dac, recorder.shot_layout);
    }
}

void recorder_finish()
{
    if (recorder.log) std::fclose(recorder.log);
    // Clearing the pointer makes a second call harmless and stops later frames from writing to a
    // closed file.
    recorder.log = nullptr;
}

uint64_t host_frames_shown() { return recorder.frame_index; }
