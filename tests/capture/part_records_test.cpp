// Parts of the show and the lossless record in parts: a part ends just
// before the frame the next part begins with, so parts recorded one after
// the other join into the whole record; a record encoded by several workers
// holds the frames, timestamps and samples of one encoded by one process;
// a worker that fails ends the run with one line and leaves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/host.h"
#include "tests/support/media_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> wav_samples(const std::string& path)
{
    std::vector<uint8_t> wav = file_bytes(path);
    return {wav.begin() + std::min<std::ptrdiff_t>(44, std::ptrdiff_t(wav.size())), wav.end()};
}

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Every packet's timestamp and duration, as the container keeps them.
std::string packet_times(const std::string& file)
{
    return shell_output("ffprobe -v error -show_entries packet=stream_index,pts,duration -of csv '" + file + "'");
}

const std::vector<std::string> small = {"--size", "320x200"};

}  // namespace

struct JoinCase {
    const char* name;
    const char* first_end;   // the first part runs from the show's start to here
    const char* second_end;  // the second from there to here, the third on to 9 s
};

class PartsInARow : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PartsInARow, JoinIntoTheWholeRecordWithNoFrameOrSampleRepeatedOrLost)
{
    const JoinCase& c = GetParam();
    ScratchFolder scratch(std::string("parts-") + c.name);
    const std::string& folder = scratch.path;
    auto record = [&](const std::string& name, std::vector<std::string> moments) {
        std::vector<std::string> args = {"--record", name + ".mkv", "--wav", name + ".wav", "--max-seconds", "9"};
        append(args, small);
        append(args, moments);
        RunResult run = run_afterglow(folder, args);
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.errors;
    };
    record("whole", {});
    record("one", {"--end", c.first_end, "--frame-log", "one.log"});
    record("two", {"--start", c.first_end, "--end", c.second_end, "--frame-log", "two.log"});
    record("three", {"--start", c.second_end});

    std::vector<std::string> joined = frame_digests(folder + "/one.mkv");
    ASSERT_GT(joined.size(), 0u);
    std::vector<std::string> second = frame_digests(folder + "/two.mkv");
    ASSERT_GT(second.size(), 0u);
    append(joined, second);
    append(joined, frame_digests(folder + "/three.mkv"));
    EXPECT_TRUE(joined == frame_digests(folder + "/whole.mkv"))
        << "the parts' frames, one after the other, are not the whole record's";

    std::vector<uint8_t> sound = wav_samples(folder + "/one.wav");
    EXPECT_EQ(decoded_audio(folder + "/one.mkv").size() * 2, sound.size()) << "the part's sound is its WAV";
    append(sound, wav_samples(folder + "/two.wav"));
    append(sound, wav_samples(folder + "/three.wav"));
    EXPECT_TRUE(sound == wav_samples(folder + "/whole.wav")) << "the parts' sound is not the whole tune";

    // The frame log of a part stops before the frame its end names, which
    // is where the next part's log begins.
    std::vector<LoggedFrame> one = read_frame_log(folder + "/one.log");
    std::vector<LoggedFrame> two = read_frame_log(folder + "/two.log");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(one.back().index + 1, two.front().index);
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"one.log", "one.mkv", "one.wav", "three.mkv", "three.wav",
                                                          "two.log", "two.mkv", "two.wav", "whole.mkv", "whole.wav"}))
        << "temporary files left behind";
}

INSTANTIATE_TEST_SUITE_P(Moments, PartsInARow,
                         ::testing::Values(JoinCase{"AtOrdersAndRows", "0:37", "1"},
                                           JoinCase{"AtShowTimes", "3.1s", "7.3s"},
                                           JoinCase{"AtATimeThenARow", "2s", "1:5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartEnd, AnEndNotAfterTheStartIsRefusedWithOneLineAndLeavesNothing)
{
    ScratchFolder scratch("part-end-refused");
    const std::string& folder = scratch.path;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--record", "r.mkv", "--start", "2", "--end", "2"}, "--end must come after --start"},
        {{"--wav", "r.wav", "--start", "2:10", "--end", "1:63"}, "--end must come after --start"},
        {{"--record", "r.mkv", "--wav", "r.wav", "--start", "5s", "--end", "4.9s"}, "--end must come after --start"},
        {{"--headless", "--end", "0"}, "--end must come after the show's start"},
        {{"--record", "r.mkv", "--end", "0s"}, "--end must come after the show's start"},
        // A position against a time is known only once the run gets there.
        {{"--record", "r.mkv", "--wav", "r.wav", "--start", "8s", "--end", "1"}, "--end must come after --start"},
        {{"--headless", "--end", "3", "--no-sound"}, "--end does nothing with --no-sound"},
        {{"--headless", "--end", "3", "--jobs", "2"}, "--jobs needs --record with ffv1 or h264"},
        {{"--record", "r.webm", "--codec", "vp9", "--jobs", "2"}, "--jobs needs --record with ffv1 or h264"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        append(args, small);
        if (args.front() == "--headless") args.resize(args.size() - small.size());
        RunResult run = run_afterglow(folder, args);
        EXPECT_EQ(run.exit_code, exit_usage) << c.says << ": " << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_TRUE(files_in(folder).empty()) << c.says << ": " << files_in(folder).front();
    }
    RunResult window = run_afterglow(folder, {"--end", "3"});
    EXPECT_EQ(window.exit_code, exit_usage);
    EXPECT_NE(window.errors.find("--end needs --record, --wav or --headless"), std::string::npos) << window.errors;
}

struct SplitCase {
    const char* name;
    std::vector<std::string> args;
    const char* jobs = "3";
    const char* seconds = "6";
};

class RecordInParts : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RecordInParts, HoldsTheFramesTimesAndSamplesOfARecordMadeInOneProcess)
{
    const SplitCase& c = GetParam();
    ScratchFolder scratch(std::string("in-parts-") + c.name);
    const std::string& folder = scratch.path;
    // Six seconds make several segments of 70 frames or more, and the frame
    // at exit is one more.
    for (const char* jobs : {"1", c.jobs}) {
        std::string name = std::string(jobs) == "1" ? "one" : "parts";
        std::vector<std::string> args = {"--record", name + ".mkv", "--max-seconds", c.seconds, "--jobs", jobs};
        append(args, small);
        append(args, c.args);
        RunResult run = run_afterglow(folder, args);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
    }
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"one.mkv", "parts.mkv"})) << "temporary files left behind";
    std::vector<std::string> one = frame_digests(folder + "/one.mkv");
    ASSERT_GT(one.size(), 140u);
    EXPECT_TRUE(frame_digests(folder + "/parts.mkv") == one) << "a frame repeated, lost or changed at a join";
    EXPECT_EQ(packet_times(folder + "/parts.mkv"), packet_times(folder + "/one.mkv"));
    std::vector<int16_t> sound = decoded_audio(folder + "/one.mkv");
    EXPECT_FALSE(sound.empty());
    EXPECT_TRUE(decoded_audio(folder + "/parts.mkv") == sound) << "the sound changed";
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordInParts,
                         ::testing::Values(SplitCase{"EveryRetrace", {}}, SplitCase{"At60", {"--fps", "60"}},
                                           SplitCase{"APart", {"--start", "0:10", "--end", "0:50"}},
                                           SplitCase{"At25", {"--fps", "25"}},
                                           // Thirty segments over 40 s: a start time off by a few
                                           // microseconds moves some frames' millisecond timestamps.
                                           SplitCase{"ThirtySegments", {}, "15", "40"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stand-ins for ffmpeg that hand every run to the real one but the encoder
// of the second segment: one fails, one kills the worker it runs under.
TEST(RecordWorkers, AWorkerThatFailsEndsTheRunWithOneLineAndLeavesNothing)
{
    std::string real = shell_output("command -v ffmpeg");
    while (!real.empty() && real.back() == '\n') real.pop_back();
    ASSERT_FALSE(real.empty());
    struct Fake {
        const char* name;
        const char* second_segment;
        const char* says;
    } fakes[] = {
        {"its encoder fails", "echo 'segment encoder gave up' >&2; exit 1", "segment encoder gave up"},
        {"it is killed", "kill -9 $PPID; exit 1", "was killed by signal 9"},
    };
    for (const Fake& fake : fakes) {
        ScratchFolder scratch("failing-worker");
        ScratchFolder bin("failing-worker-bin");
        std::ofstream(bin.path + "/ffmpeg") << "#!/bin/sh\nfor last; do :; done\ncase \"$last\" in *part-0001.nut) "
                                            << fake.second_segment << ";; esac\nexec '" << real << "' \"$@\"\n";
        fs::permissions(bin.path + "/ffmpeg", fs::perms::owner_all);
        RunResult run = run_afterglow(
            scratch.path,
            {"--record", "r.mkv", "--wav", "r.wav", "--max-seconds", "3", "--jobs", "2", "--size", "320x200"},
            bin.path);
        EXPECT_EQ(run.exit_code, exit_no_device) << fake.name;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << fake.name << ": " << run.errors;
        EXPECT_NE(run.errors.find(fake.says), std::string::npos) << fake.name << ": " << run.errors;
        EXPECT_TRUE(files_in(scratch.path).empty()) << fake.name << ": " << files_in(scratch.path).front();
    }
}

namespace {

// The mean squared error of each frame of `video` (from frame `skip` on)
// against frame `ref_skip` on of `reference`, both on `reference` at twice
// its size, which is the share file's grid at 640 x 400. Where one input
// ends first, its last frame stands for the rest.
std::vector<double> frame_errors(const std::string& video, int skip, const std::string& reference, int ref_skip)
{
    auto input = [](int from) {
        return "trim=start_frame=" + std::to_string(from) + ",settb=AVTB,setpts=N*10000,format=gbrp";
    };
    std::string text =
        shell_output("ffmpeg -v error -nostdin -i '" + video + "' -i '" + reference + "' -filter_complex '[0:v]" +
                     input(skip) + "[a];[1:v]scale=640:400:flags=neighbor," + input(ref_skip) +
                     "[b];[a][b]psnr=stats_file=-' -f null - 2>/dev/null");
    std::vector<double> errors;
    for (size_t at = 0; (at = text.find("mse_avg:", at)) != std::string::npos; at += 8)
        errors.push_back(std::stod(text.substr(at + 8)));
    return errors;
}

// The video packets that are key frames, by their index in decoding order.
std::vector<size_t> key_frames(const std::string& file)
{
    std::string text =
        shell_output("ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 '" + file + "'");
    std::vector<size_t> keys;
    size_t index = 0;
    for (size_t at = 0; at < text.size(); ++index) {
        size_t end = text.find('\n', at);
        if (text[at] == 'K') keys.push_back(index);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return keys;
}

}  // namespace

struct ShareCase {
    const char* name;
    std::vector<std::string> args;
    size_t segment_frames;  // a key frame every 4 s
    bool exit_frame;        // a run that reaches --end has none
};

class ShareFileInParts : public ::testing::TestWithParam<ShareCase> {};

// Nine seconds make two whole segments, a shorter one and the frame at exit
// in one of its own; the part from 0:10 to 0:50, one and a shorter one.
TEST_P(ShareFileInParts, JoinsWithNoFrameRepeatedOrLostAndIsTheFileOfOneProcess)
{
    const ShareCase& c = GetParam();
    ScratchFolder scratch(std::string("share-in-parts-") + c.name);
    const std::string& folder = scratch.path;
    auto record = [&](std::vector<std::string> args) {
        append(args, {"--max-seconds", "9"});
        append(args, c.args);
        RunResult run = run_afterglow(folder, args);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
    };
    record({"--record", "lossless.mkv", "--size", "320x200"});
    for (const char* jobs : {"1", "3"})
        record({"--record", std::string(jobs) == "1" ? "one.mp4" : "parts.mp4", "--codec", "h264", "--size", "640x400",
                "--jobs", jobs});
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"lossless.mkv", "one.mp4", "parts.mp4"}))
        << "temporary files left behind";
    const std::string one = folder + "/one.mp4", parts = folder + "/parts.mp4";

    std::vector<std::string> digests = frame_digests(one);
    ASSERT_EQ(digests.size(), frame_digests(folder + "/lossless.mkv").size());
    ASSERT_GT(digests.size(), c.segment_frames + 1);
    EXPECT_TRUE(frame_digests(parts) == digests) << "the parts' frames are not those of one process";
    EXPECT_EQ(packet_times(parts), packet_times(one));
    std::vector<size_t> keys = key_frames(parts);
    for (size_t first = 0; first < digests.size(); first += c.segment_frames)
        EXPECT_NE(std::find(keys.begin(), keys.end(), first), keys.end()) << "no key frame at " << first;
    if (c.exit_frame)
        EXPECT_NE(std::find(keys.begin(), keys.end(), digests.size() - 1), keys.end()) << "the frame at exit";

    // Each frame is nearer the lossless frame of its index than the ones
    // before and after it (where those differ): none repeated or lost.
    const std::string lossless = folder + "/lossless.mkv";
    std::vector<double> same = frame_errors(parts, 0, lossless, 0);
    std::vector<double> next = frame_errors(parts, 0, lossless, 1);    // frame i against lossless i + 1
    std::vector<double> before = frame_errors(parts, 1, lossless, 0);  // frame i + 1 against lossless i
    ASSERT_EQ(same.size(), digests.size());
    ASSERT_GE(next.size(), digests.size() - 1);
    ASSERT_GE(before.size(), digests.size() - 1);
    for (size_t i = 0; i + 1 < digests.size(); ++i) {
        EXPECT_LE(same[i], next[i]) << "frame " << i << " is nearer the next lossless frame";
        EXPECT_LE(same[i + 1], before[i]) << "frame " << i + 1 << " is nearer the lossless frame before";
    }

    std::vector<int16_t> sound = decoded_audio(one);
    EXPECT_TRUE(decoded_audio(parts) == sound) << "the sound changed";
    auto video = probe_streams(parts)["video"];
    double seconds = std::stod(video["nb_read_frames"]) / rational(video["avg_frame_rate"]);
    EXPECT_NEAR(double(sound.size() / 2), seconds * 48000, 1024) << "the sound runs on over every join";
}

INSTANTIATE_TEST_SUITE_P(Runs, ShareFileInParts,
                         ::testing::Values(ShareCase{"EveryRetrace", {}, 280, true},
                                           ShareCase{"At25", {"--fps", "25"}, 100, true},
                                           ShareCase{"APart", {"--start", "0:10", "--end", "0:50"}, 280, false}),
                         [](const auto& info) { return std::string(info.param.name); });
