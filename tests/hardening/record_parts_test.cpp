// The lossless record in parts under signals and a full disk: a signal
// while the workers encode keeps the segments done without a gap from the
// start, with the sound cut to the same length, and exits 0; a disk that
// fills while they encode ends the run with 69 and one line; either way no
// temporary file or folder is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "music/music.h"
#include "platform/host.h"
#include "tests/hardening/program_runs.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ffprobe's count of the video frames of `file`.
uint64_t video_frames(const std::string& file)
{
    ProgramRun probe = run_program_with("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                    "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    return probe.out.empty() ? 0 : std::stoull(probe.out);
}

uint64_t wav_frames(const std::string& file) { return (fs::file_size(file) - 44) / 4; }

// Waits until a worker has begun its segment in the parts folder.
bool workers_running(const std::string& folder)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_directory() && fs::exists(entry.path() / "part-0000.nut")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Folder {
    std::string path = scratch_path("parts");
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

}  // namespace

TEST(RecordInPartsSignalled, KeepsTheSegmentsDoneFromTheStartWithTheirSoundAndLeavesNoTemporary)
{
    const std::vector<std::string> common = {"--size", "640x480", "--max-seconds", "20", "--jobs", "2"};
    Folder folder;
    RunSetup setup;
    setup.while_running = [&](int pid) {
        EXPECT_TRUE(workers_running(folder.path));
        ::kill(pid, SIGTERM);
    };
    std::vector<std::string> args = {"--record", folder / "r.mkv", "--wav", folder / "r.wav"};
    args.insert(args.end(), common.begin(), common.end());
    ProgramRun run = run_program_with(AFTERGLOW_EXE, args, setup);
    ASSERT_EQ(run.exit_code, exit_stopped) << run.err;
    EXPECT_NE(run.err.find("stopped by a signal before the end"), std::string::npos) << run.err;
    EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"r.stopped.mkv", "r.stopped.wav"}));

    uint64_t frames = video_frames(folder / "r.stopped.mkv");
    uint64_t whole = clock_of_seconds(20) / retrace_period + 1;
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, whole);
    using u128 = unsigned __int128;
    EXPECT_EQ(wav_frames(folder / "r.stopped.wav"),
              uint64_t(u128(frames) * retrace_period * music_rate / units_per_second))
        << "the sound is cut where the video ends";
}

TEST(RecordInPartsOnAFullDisk, EndsWith69AndOneLineAndLeavesNoTemporary)
{
    // Room for the sound and the frame at exit, not for a segment.
    Folder folder;
    RunSetup setup;
    setup.shell_prefix = "ulimit -f 2000";
    ProgramRun run = run_program_with(AFTERGLOW_EXE,
                                      {"--record", folder / "r.mkv", "--wav", folder / "r.wav", "--size", "320x200",
                                       "--max-seconds", "3", "--jobs", "2"},
                                      setup);
    EXPECT_EQ(run.exit_code, exit_no_device) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("r.mkv"), std::string::npos) << run.err;
    EXPECT_TRUE(names_in(folder.path).empty()) << names_in(folder.path).front();
}
