/*
 * Runs the program with its record, WAV and screenshot options and checks the files it leaves, by
 * probing and decoding them. Expected lengths start from the number of retrace periods in a run
 * and are worked out in whole numbers, so that frames and samples can be compared exactly.
 * Contents are checked against a second source: numbered pictures, the frame log, another run, or
 * a record at the screen's own size. The failure tests look for the exit code, a single line of
 * error text and a folder without leftovers. Each test works in scratch folders of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "capture/frame_outputs.h"
#include "capture/frame_scaler.h"
#include "capture/png_writer.h"
#include "music/music.h"
#include "platform/dac_colours.h"
#include "platform/host.h"
#include "tests/support/media_support.h"

namespace fs = std::filesystem;

namespace {

using u128 = unsigned __int128;

// Retrace periods a run of `seconds` ends, plus the frame at its exit.
uint64_t retrace_frames(double seconds) { return clock_of_seconds(seconds) / retrace_period + 1; }

// The rate that a case with fps 0 expects of its record.
double native_fps() { return double(units_per_second) / double(retrace_period); }

// "00:00:02.011000000" or "2.011000" in seconds.
double seconds_of_text(const std::string& text)
{
    int hours = 0, minutes = 0;
    double seconds = 0;
    // All three numbers must be read for the clock form. From "2.011000" the first %d takes the 2
    // and then finds no colon, so the plain form falls through to atof, which reads the text from
    // its start again.
    if (std::sscanf(text.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) == 3)
        return hours * 3600 + minutes * 60 + seconds;
    return std::atof(text.c_str());
}

double stream_duration(const std::map<std::string, std::string>& stream)
{
    // The stream's own field comes first. Matroska files carry the length in a DURATION tag
    // instead, and ffprobe then gives N/A or nothing for the field. Without either the result is
    // -1, which fails the length checks.
    auto it = stream.find("duration");
    if (it != stream.end() && it->second != "N/A") return seconds_of_text(it->second);
    it = stream.find("tag:DURATION");
    return it == stream.end() ? -1 : seconds_of_text(it->second);
}

// The 64,000 indices and 6-bit palette a 320 x 200 indexed shot stores.
uint64_t hash_of_indexed_png(const Png& shot)
{
    std::vector<uint8_t> dac(palette_bytes);
    // The log's hash is taken over 6-bit palette levels but a PNG holds 8-bit ones, so each is
    // turned back by trying the levels from 0 up. A value that no level gives ends at 63, and its
    // hash would then not be the logged one.
    for (int i = 0; i < palette_bytes; ++i) {
        uint8_t level = 0;
        while (level < 63 && dac_to_8bit(level) != shot.palette[size_t(i)]) ++level;
        dac[size_t(i)] = level;
    }
    return frame_hash(shot.pixels.data(), dac.data());
}

std::vector<uint8_t> rgb_of_indexed_png(const Png& picture)
{
    // Three bytes per pixel in the palette's order, the same layout as the decoded video frames,
    // so the two can be compared byte for byte.
    std::vector<uint8_t> rgb;
    for (uint8_t index : picture.pixels)
        for (int c = 0; c < 3; ++c) rgb.push_back(picture.palette[size_t(3 * index + c)]);
    return rgb;
}

// Skips the 44-byte header of a plain PCM file. The caller must pass at least that many bytes, or
// the range would run backwards.
std::vector<uint8_t> wav_samples(const std::vector<uint8_t>& wav) { return {wav.begin() + 44, wav.end()}; }

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The bytes become int when shifted, so the top one is made unsigned first: a value of 128 or
    // more shifted by 24 would not fit a signed int. The bytes 44 AC 00 00 in hex read as 0xAC44,
    // or 44100.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

void write_script(const std::string& path, const std::string& text)
{
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before it is made executable and run.
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

// One row of the codec table: args are added to a two-second record into file, and the remaining
// fields are what the probe must report. The name becomes part of the test's name, so it may hold
// only letters and digits and must be unique.
struct RecordCase {
    const char* name;
    std::vector<std::string> args;
    const char* file;
    int width, height;
    uint32_t fps;  // 0: every retrace
    const char* video_codec;
    const char* audio_codec;
    // Equal to music_rate where the sound is stored as it was made; any other value means that it
    // was resampled, and its length is then checked less strictly.
    uint32_t audio_rate;
};

class ShortRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ShortRecord, HoldsEveryRetraceWithTheTuneInStepAndNothingElse)
{
    const RecordCase& c = GetParam();
    const double seconds = 2;
    ScratchFolder scratch(std::string("record-") + c.name);
    const std::string& folder = scratch.path;
    std::vector<std::string> args = {"--record", c.file, "--max-seconds", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = run_afterglow(folder, args);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "") << "no progress line when standard error is not a terminal";
    EXPECT_EQ(files_in(folder), std::vector<std::string>{c.file}) << "temporary files left behind";

    std::string file = folder + "/" + c.file;
    auto streams = probe_streams(file);
    // These two stop the test, because operator[] below would quietly create an empty entry for a
    // missing stream and std::stoi would then throw.
    ASSERT_EQ(streams.count("video"), 1u);
    ASSERT_EQ(streams.count("audio"), 1u);
    auto& video = streams["video"];
    auto& audio = streams["audio"];
    EXPECT_EQ(video["codec_name"], c.video_codec);
    EXPECT_EQ(std::stoi(video["width"]), c.width);
    EXPECT_EQ(std::stoi(video["height"]), c.height);
    const double fps = c.fps ? c.fps : native_fps();
    EXPECT_NEAR(rational(video["avg_frame_rate"]), fps, 0.01);
    uint64_t native = retrace_frames(seconds);
    // The run's length in clock units times fps, divided by the units in a second and rounded up,
    // so a last frame that is only partly filled still counts: 2.01 s at 60 a second is 120.6, so
    // 121 frames. The product is taken in 128 bits to keep it from overflowing.
    uint64_t frames =
        c.fps ? uint64_t((u128(native) * retrace_period * c.fps + units_per_second - 1) / units_per_second) : native;
    EXPECT_EQ(std::stoull(video["nb_read_frames"]), frames);

    EXPECT_EQ(audio["codec_name"], c.audio_codec);
    // The lossless codec is exempt: yuv420p stores colour at half the resolution, and those
    // records must give back the exact screen.
    if (std::string(c.video_codec) != "ffv1") {
        EXPECT_EQ(video["pix_fmt"], "yuv420p") << "what every decoder takes";
    }
    if (std::string(c.video_codec) == "h264") {
        EXPECT_EQ(video["profile"], "High");
        EXPECT_EQ(audio["profile"], "LC") << "the AAC that browsers decode";
    }
    EXPECT_EQ(std::stoul(audio["sample_rate"]), c.audio_rate);
    EXPECT_EQ(audio["channels"], "2");
    // Taken from the frame count, not from the two seconds asked for, since the record also holds
    // the frame at the exit and may be rounded up to a whole one.
    const double video_seconds = double(frames) / fps;
    // Decoded audio holds two values per sample frame, hence the halving. The 1e-9 keeps a product
    // that should be whole from being floored one too low.
    if (c.audio_rate == music_rate)
        EXPECT_EQ(decoded_audio(file).size() / 2, uint64_t(std::floor(video_seconds * music_rate + 1e-9)))
            << "the audio is sample-exact with the video";
    else
        EXPECT_NEAR(double(decoded_audio(file).size() / 2), video_seconds * c.audio_rate, 1024)
            << "the resampled sound is as long as the video, to within one coded packet";
    // Containers round their times, so the lengths may be off by up to one frame.
    EXPECT_NEAR(stream_duration(video), video_seconds, 1 / fps);
    EXPECT_NEAR(stream_duration(audio), stream_duration(video), 1 / fps);
}

// The rows without --size also fix the default sizes: 1600 x 1200 for the lossless record and 1280
// x 800 for h264. The file's ending decides the sound's codec where the video codec is the same:
// flac in .mkv and alac in .mov.
INSTANTIATE_TEST_SUITE_P(
    Codecs, ShortRecord,
    // clang-format off
    ::testing::Values(RecordCase{"LosslessByDefault", {}, "show.mkv", 1600, 1200, 0, "ffv1", "flac", music_rate},
                      RecordCase{"LosslessInMov", {"--size", "640x480"}, "show.mov", 640, 480, 0, "ffv1", "alac", music_rate},
                      RecordCase{"H264At60InMp4", {"--codec", "h264", "--fps", "60", "--size", "640x400"}, "show.mp4",
                                 640, 400, 60, "h264", "aac", 48000},
                      RecordCase{"H264AtEveryRetrace", {"--codec", "h264"}, "show.mp4", 1280, 800, 0, "h264", "aac", 48000},
                      RecordCase{"Vp9InWebm", {"--codec", "vp9", "--size", "640x480"}, "show.webm", 640, 480, 0, "vp9",
                                 "opus", 48000}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST(Record, EachVideoFrameIsTheScreenShownWhenItsRetracePeriodEnded)
{
    ScratchFolder scratch("record-frames");
    const std::string& folder = scratch.path;
    // At 320 x 200 the record has one pixel per screen pixel, so its frames compare directly with
    // the numbered pictures written in the same run.
    RunResult run = run_afterglow(folder, {"--record", "show.mkv", "--size", "320x200", "--max-seconds", "1.5",
                                           "--frames", "frames", "--frame-log", "frames.log"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::vector<LoggedFrame> log = read_frame_log(folder + "/frames.log");
    std::vector<uint8_t> video = decoded_video(folder + "/show.mkv");
    const size_t frame_bytes = size_t(screen_bytes) * 3;
    ASSERT_EQ(video.size(), retrace_frames(1.5) * frame_bytes);
    ASSERT_FALSE(log.empty());

    // Only moves forward: the log is in time order, so each period carries on from where the one
    // before it stopped.
    size_t shown = 0;  // frames presented before the current period ended
    for (size_t k = 0; k * frame_bytes < video.size(); ++k) {
        // Frame k stands for the period that ends at (k + 1) periods. A picture presented exactly
        // at that moment belongs to the next frame. With pictures at 3 and 10 ms, a period ending
        // at 8 ms shows picture 0.
        double period_end_ms = seconds_of(ClockTime(k + 1) * retrace_period) * 1000;
        while (shown < log.size() && log[shown].ms < period_end_ms) ++shown;
        std::vector<uint8_t> expected(frame_bytes, 0);  // black before the first picture
        if (shown > 0) {
            char name[48];
            // The pictures are numbered from 0 in the order presented, so the last one shown is
            // shown - 1. If several fall in one period only the last is expected, and if none does
            // the previous one is repeated.
            std::snprintf(name, sizeof name, "/frames/%06zu.png", shown - 1);
            expected = rgb_of_indexed_png(read_png(folder + name));
        }
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), video.begin() + long(k * frame_bytes)))
            << "video frame " << k << " is not presented frame " << long(shown) - 1;
    }
    // Checks that no picture was presented after the last recorded period, which the loop alone
    // would not notice.
    EXPECT_EQ(shown, log.size()) << "the last video frame shows the last presented one";
}

TEST(Record, RecordingTwiceGivesTheSameFramesAndSamplesAndLeavesTheFrameLogAsItWas)
{
    ScratchFolder scratch("record-twice");
    const std::string& folder = scratch.path;
    // The reference run captures nothing, so its log shows the show's timing and pictures
    // undisturbed.
    RunResult plain = run_afterglow(folder, {"--headless", "--max-seconds", "1", "--frame-log", "plain.log"});
    ASSERT_EQ(plain.exit_code, 0);
    for (const char* n : {"1", "2"}) {
        RunResult run = run_afterglow(
            folder, {"--record", std::string("show") + n + ".mkv", "--wav", std::string("show") + n + ".wav", "--size",
                     "320x200", "--max-seconds", "1", "--frame-log", std::string("show") + n + ".log"});
        ASSERT_EQ(run.exit_code, 0) << run.errors;
    }
    std::vector<uint8_t> plain_log = file_bytes(folder + "/plain.log");
    EXPECT_EQ(file_bytes(folder + "/show1.log"), plain_log) << "a record changed the show";
    EXPECT_EQ(file_bytes(folder + "/show2.log"), plain_log);
    std::vector<uint8_t> video = decoded_video(folder + "/show1.mkv");
    EXPECT_FALSE(video.empty());
    // Compared inside EXPECT_TRUE, so a failure prints the message and not megabytes of bytes.
    EXPECT_TRUE(video == decoded_video(folder + "/show2.mkv")) << "frames differ between two records";
    std::vector<uint8_t> wav = file_bytes(folder + "/show1.wav");
    EXPECT_EQ(wav, file_bytes(folder + "/show2.wav"));
    std::vector<int16_t> audio = decoded_audio(folder + "/show1.mkv");
    std::vector<uint8_t> audio_bytes(audio.size() * 2);
    // Puts the decoded samples into bytes as they lie in memory, which matches the WAV's low byte
    // first on a little-endian machine. The default sound codec is lossless, so the two must agree
    // exactly.
    std::memcpy(audio_bytes.data(), audio.data(), audio_bytes.size());
    EXPECT_TRUE(audio_bytes == wav_samples(wav)) << "the record's sound is not the WAV's";
}

// The fps repeats what args asks of the program, because the expected length is computed from it;
// the two must be changed together. As in the records, 0 means one frame per retrace.
struct WavCase {
    const char* name;
    std::vector<std::string> args;
    uint32_t fps;
};

// The plain WavCapture test further down can share this name, because GoogleTest registers the
// parametrised ones under Rates/WavCapture.
class WavCapture : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavCapture, HoldsTheTuneSampleExactWithTheVideoItAccompanies)
{
    const WavCase& c = GetParam();
    ScratchFolder scratch(std::string("wav-") + c.name);
    const std::string& folder = scratch.path;
    // No --record is given, yet the length still follows the frames that a video of the same run
    // would have.
    std::vector<std::string> args = {"--wav", "tune.wav", "--max-seconds", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = run_afterglow(folder, args);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output + run.errors, "");
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"tune.wav"});
    std::vector<uint8_t> wav = file_bytes(folder + "/tune.wav");
    // Must come first, since the checks below read fixed places in the header without looking at
    // the size.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size counts what follows it, so it leaves out the first 8 bytes; the data size at
    // byte 40 leaves out the whole header. Both show that the header was completed when the run
    // ended.
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[20] | wav[21] << 8, 1) << "PCM";
    EXPECT_EQ(wav[22] | wav[23] << 8, 2) << "stereo";
    EXPECT_EQ(le32(wav, 24), music_rate);
    EXPECT_EQ(wav[34] | wav[35] << 8, 16) << "bits";
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);

    uint64_t native = retrace_frames(3);
    // At every retrace the samples fill the run's periods, rounded down. At a fixed rate the video
    // length is first rounded up to whole frames and the sound then follows it: 181 frames at 60 a
    // second need 181 * music_rate / 60 samples, rounded down.
    uint64_t expected = 0;
    if (c.fps == 0) {
        expected = uint64_t(u128(native) * retrace_period * music_rate / units_per_second);
    } else {
        uint64_t frames = uint64_t((u128(native) * retrace_period * c.fps + units_per_second - 1) / units_per_second);
        expected = frames * music_rate / c.fps;
    }
    // Four bytes make one sample frame: two channels of 16 bits.
    EXPECT_EQ((wav.size() - 44) / 4, expected);
    std::vector<uint8_t> samples = wav_samples(wav);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](uint8_t b) { return b != 0; })) << "the tune is silent";
}

INSTANTIATE_TEST_SUITE_P(Rates, WavCapture,
                         ::testing::Values(WavCase{"EveryRetrace", {}, 0},
                                           WavCase{"SixtyFramesASecond", {"--fps", "60"}, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavCapture, TheMusicStopsOnARampNotAClick)
{
    // Esc at 2 s starts the finale, Esc at 4 s ends its hold: the music
    // stops at about 4 s, in the middle of the intro.
    ScratchFolder scratch("wav-stop");
    RunResult run = run_afterglow(scratch.path, {"--wav", "tune.wav", "--esc-at", "2,4"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::vector<uint8_t> bytes = wav_samples(file_bytes(scratch.path + "/tune.wav"));
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Walks back over the zeros, leaving end one past the last sample that is not silent. Halving
    // it gives a position in stereo frames.
    size_t end = samples.size();
    while (end > 0 && samples[end - 1] == 0) --end;
    // Over a second of sound before the end also leaves room for the subtractions below, which are
    // unsigned and would wrap if the sound were shorter.
    ASSERT_GT(end / 2, size_t{music_rate}) << "the tune was heard";
    ASSERT_LT(end / 2, samples.size() / 2 - music_rate / 4) << "silence follows the stop";
    // The largest absolute value over both channels, hence two samples for each frame. The range
    // is not checked and must lie inside the samples.
    auto peak = [&](size_t first_frame, size_t frames) {
        int most = 0;
        for (size_t i = 2 * first_frame; i < 2 * (first_frame + frames); ++i)
            most = std::max(most, std::abs(int(samples[i])));
        return most;
    };
    // The last 6 ms fall steadily from the music's level to nothing: block
    // k of the six before the end is at most k / 6 of the loudest.
    const size_t last = end / 2, block = 48;
    // Measures the six blocks of the ramp and the 960 frames before it, 1248 frames in all, so the
    // level is that of the music just before it stopped.
    int loudest = peak(last - 6 * block - 960, 960 + 6 * block);
    ASSERT_GT(loudest, 2000) << "the music was playing when it stopped";
    for (size_t k = 6; k > 0; --k) {
        // The sixteenth is slack for the music's own movement. With a loudest value of 3200, block
        // 3 may reach 1600 + 200 = 1800 and block 1 only 533 + 200 = 733, so a sudden cut from
        // full level fails here.
        EXPECT_LE(peak(last - k * block, block), loudest * int(k) / 6 + loudest / 16)
            << "block " << k << " before the end";
    }
}

TEST(Shots, AShotIsTheFrameTheLogHashedAndScalesToFiveBySixBlocks)
{
    ScratchFolder scratch("shots");
    const std::string& folder = scratch.path;
    RunResult small = run_afterglow(folder, {"--headless", "--max-seconds", "2", "--shots", "0:8,0:13", "--shot-dir",
                                             "small", "--frame-log", "frames.log"});
    ASSERT_EQ(small.exit_code, 0);
    RunResult big = run_afterglow(folder, {"--headless", "--max-seconds", "2", "--shots", "0:8,0:13", "--shot-dir",
                                           "big", "--size", "1600x1200"});
    ASSERT_EQ(big.exit_code, 0);
    std::vector<LoggedFrame> log = read_frame_log(folder + "/frames.log");
    // A position holds the order in its high byte and the row in its low one: 0x000D is order 0,
    // row 13, asked for as 0:13 and saved as o00r13.png.
    for (unsigned position : {0x0008u, 0x000Du}) {
        char name[40];
        std::snprintf(name, sizeof name, "/o%02ur%02u.png", position >> 8, position & 0xFF);
        Png shot = read_png(folder + "/small" + name);
        ASSERT_TRUE(shot.indexed);
        ASSERT_EQ(shot.width, 320);
        ASSERT_EQ(shot.height, 200);
        // Several frames can carry the same position, and the shot must be the first of them.
        auto first = std::find_if(log.begin(), log.end(), [&](const LoggedFrame& f) { return f.position == position; });
        ASSERT_NE(first, log.end());
        EXPECT_EQ(hash_of_indexed_png(shot), first->hash) << name;

        Png scaled = read_png(folder + "/big" + name);
        ASSERT_FALSE(scaled.indexed);
        ASSERT_EQ(scaled.width, 1600);
        ASSERT_EQ(scaled.height, 1200);
        // The small shot supplies the expected colours. Each screen pixel fills a block 5 wide and
        // 6 high, so output pixel (7, 13) must equal screen pixel (1, 2).
        std::vector<uint8_t> rgb = rgb_of_indexed_png(shot);
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(scaled.pixels[(size_t(y) * 1600 + size_t(x)) * 3 + size_t(ch)],
                              rgb[(size_t(y / 6) * 320 + size_t(x / 5)) * 3 + size_t(ch)])
                        << name << " at " << x << "," << y;
    }
}

TEST(CaptureOptions, ThoseThatDescribeNoRecordAreRefusedWithOneLine)
{
    ScratchFolder scratch("capture-options");
    const std::string& folder = scratch.path;
    // Covers record options without a record, values that are unknown, incomplete or zero, and
    // combinations that cannot work: h264 in 4:2:0 needs an even width, and the record and the WAV
    // cannot share one file.
    for (std::vector<std::string> args : {std::vector<std::string>{"--codec", "h264"},
                                          {"--fps", "60"},
                                          {"--record", "a.mkv", "--codec", "av2"},
                                          {"--record", "a.mkv", "--size", "1600"},
                                          {"--record", "a.mkv", "--size", "0x200"},
                                          {"--record", "a.mkv", "--codec", "h264", "--size", "321x200"},
                                          {"--record", "a.mkv", "--scale", "round"},
                                          {"--record", "a.mkv", "--fps", "0"},
                                          {"--record", "same", "--wav", "same"}}) {
        RunResult run = run_afterglow(folder, args);
        EXPECT_EQ(run.exit_code, exit_usage) << args.back();
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    // The refused runs all share this folder, so one look at the end shows that none of them
    // created a file.
    EXPECT_TRUE(files_in(folder).empty());
}

TEST(Record, WithoutFfmpegOneLineNamesThePackageBeforeAnyWork)
{
    ScratchFolder scratch("no-ffmpeg");
    const std::string& folder = scratch.path;
    fs::create_directories(folder + "/empty-bin");
    // The last argument is the folder the program searches for commands; being empty, it holds no
    // ffmpeg.
    RunResult run = run_afterglow(folder, {"--record", "show.mkv", "--frame-log", "frames.log"}, folder + "/empty-bin");
    EXPECT_EQ(run.exit_code, exit_no_device);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find("ffmpeg"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("apt-get install ffmpeg"), std::string::npos) << run.errors;
    // The frame log was asked for too, so its absence shows that the check comes before any output
    // file is opened.
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"empty-bin"}) << "work was done before the check";
}

TEST(Record, AnOutputFfmpegCannotWriteIsOneLineAndLeavesNothing)
{
    // An ending that names no format, a format that does not take the default lossless codec, no
    // ending at all, and a folder that does not exist.
    for (const char* file : {"show.unknown", "show.webm", "show", "absent/show.mkv"}) {
        ScratchFolder scratch("bad-output");
        const std::string& folder = scratch.path;
        RunResult run = run_afterglow(folder, {"--record", file, "--max-seconds", "1"});
        EXPECT_EQ(run.exit_code, exit_no_device) << file;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << file << ": " << run.errors;
        EXPECT_NE(run.errors.find(file), std::string::npos) << "the line names the record: " << run.errors;
        EXPECT_TRUE(files_in(folder).empty()) << file;
    }
}

// Stand-ins for ffmpeg that pass the first check and then fail: one stops
// reading frames at once, one takes every frame and then cannot mux. They
// run with nothing else on PATH.
TEST(Record, AnEncoderThatFailsEndsTheRunAndLeavesNothing)
{
    // The empty loop leaves the last argument, the output file, in the variable last. A call that
    // mentions lavfi is taken as the program's first check: the script creates that file and
    // reports success.
    const char* accept_probe =
        "#!/bin/sh\n"
        "for last; do :; done\n"
        "case \"$*\" in *lavfi*) : > \"$last\"; exit 0;; esac\n";
    // Frames arrive on descriptor 3, so pipe:3 marks the encoding call. The first script leaves it
    // at once without reading. The second reads to the end and creates its output, then fails the
    // call that follows. It names /bin/cat in full because PATH holds only the script.
    struct Fake {
        const char* name;
        std::string script;
    } fakes[] = {
        {"encoder stops",
         std::string(accept_probe) + "case \"$*\" in *pipe:3*) echo 'encoder gave up' >&2; exit 1;; esac\nexit 0\n"},
        {"mux fails", std::string(accept_probe) +
                          "case \"$*\" in *pipe:3*) /bin/cat <&3 >/dev/null; : > \"$last\"; exit 0;; esac\n"
                          "echo 'mux gave up' >&2; exit 1\n"},
    };
    for (const Fake& fake : fakes) {
        ScratchFolder scratch("fake-ffmpeg");
        const std::string& folder = scratch.path;
        // The script lives in a folder of its own, so the working folder must end up empty.
        ScratchFolder bin_folder("fake-ffmpeg-bin");
        const std::string& bin = bin_folder.path;
        write_script(bin + "/ffmpeg", fake.script);
        RunResult run = run_afterglow(folder, {"--record", "show.mkv", "--max-seconds", "1", "--size", "320x200"}, bin);
        EXPECT_EQ(run.exit_code, exit_no_device) << fake.name;
        // The script's own message must reach the user, inside the single line that the next check
        // allows.
        EXPECT_NE(run.errors.find("gave up"), std::string::npos) << fake.name << ": " << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << fake.name << ": " << run.errors;
        EXPECT_TRUE(files_in(folder).empty()) << fake.name;
    }
}

// A start can be written as a show time, as an order, or as an order and a row; the three cases
// use one form each.
struct PartCase {
    const char* name;
    const char* start;
};

class PartRecord : public ::testing::TestWithParam<PartCase> {};

TEST_P(PartRecord, HoldsTheWholeRecordsFramesAndSamplesFromItsStart)
{
    const PartCase& c = GetParam();
    ScratchFolder scratch(std::string("part-") + c.name);
    const std::string& folder = scratch.path;
    // Both runs get the same limit, and the part must come out shorter. The limit is thus a point
    // in the show, not a length counted from the start.
    const std::vector<std::string> common = {"--size", "320x200", "--max-seconds", "12"};
    std::vector<std::string> whole_args = {"--record", "whole.mkv", "--wav", "whole.wav"};
    std::vector<std::string> part_args = {"--record", "part.mkv", "--wav", "part.wav", "--start", c.start};
    whole_args.insert(whole_args.end(), common.begin(), common.end());
    part_args.insert(part_args.end(), common.begin(), common.end());
    RunResult whole = run_afterglow(folder, whole_args);
    ASSERT_EQ(whole.exit_code, 0) << whole.errors;
    RunResult part = run_afterglow(folder, part_args);
    ASSERT_EQ(part.exit_code, 0) << part.errors;

    // Digests stand in for the pixels, so twelve seconds of frames compare quickly and in little
    // memory.
    std::vector<std::string> whole_frames = frame_digests(folder + "/whole.mkv");
    std::vector<std::string> part_frames = frame_digests(folder + "/part.mkv");
    ASSERT_GT(part_frames.size(), 100u);
    ASSERT_LT(part_frames.size(), whole_frames.size());
    // Both records end at the same point, so the difference in length is where the part begins.
    // Where that start falls is not checked further, only that everything from there on is the
    // same.
    const size_t skipped = whole_frames.size() - part_frames.size();
    EXPECT_TRUE(std::equal(part_frames.begin(), part_frames.end(), whole_frames.begin() + std::ptrdiff_t(skipped)))
        << "the part's frames are the whole record's from frame " << skipped;

    std::vector<uint8_t> whole_sound = wav_samples(file_bytes(folder + "/whole.wav"));
    std::vector<uint8_t> part_sound = wav_samples(file_bytes(folder + "/part.wav"));
    // The sample frame at which the first kept period begins, rounded down from the show's start.
    // Counting from the start and not from the part keeps rounding from shifting the sound against
    // the whole record.
    const uint64_t first = u128(skipped) * retrace_period * music_rate / units_per_second;
    // Must hold before the comparison below, which reads the whole record's sound from this offset
    // for the length of the part.
    ASSERT_EQ(part_sound.size() + first * 4, whole_sound.size()) << "the sound is as long as the part's frames";
    EXPECT_TRUE(std::equal(part_sound.begin(), part_sound.end(), whole_sound.begin() + std::ptrdiff_t(first * 4)))
        << "the tune from the part's first retrace period on";
    EXPECT_EQ(decoded_audio(folder + "/part.mkv").size() * 2, part_sound.size());
}

INSTANTIATE_TEST_SUITE_P(Starts, PartRecord,
                         ::testing::Values(PartCase{"AtAShowTime", "7.3s"}, PartCase{"AtAnOrder", "1"},
                                           PartCase{"AtARow", "0:37"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lossless record at a size of whole blocks gets the screen's indices
// and palette, which ffmpeg enlarges; at any size its frames are the
// screen's laid out as the program lays it out (here from the 320 x 200
// record of the same run), border and all.
TEST(Record, TheLosslessFramesAreTheScreenLaidOutAtEverySize)
{
    ScratchFolder scratch("record-sizes");
    const std::string& folder = scratch.path;
    // Must stay the same time as the 0.3 given to retrace_frames below, which checks the length of
    // the reference record.
    const char* seconds = "0.3";
    RunResult native = run_afterglow(folder, {"--record", "native.mkv", "--size", "320x200", "--max-seconds", seconds});
    ASSERT_EQ(native.exit_code, 0) << native.errors;
    std::vector<uint8_t> screens = decoded_video(folder + "/native.mkv");
    const size_t screen_rgb = size_t(screen_bytes) * 3;
    ASSERT_EQ(screens.size(), retrace_frames(0.3) * screen_rgb);
    // The mode and the scale text must name the same thing: one goes to frame_layout for the
    // expected picture, the other to the program.
    struct Case {
        FrameSize size;
        ScaleMode mode;
        const char* scale;
    } cases[] = {{{1600, 1200}, ScaleMode::integer, "integer"},
                 {{1920, 1200}, ScaleMode::integer, "integer"},  // whole blocks, a border each side
                 {{640, 480}, ScaleMode::integer, "integer"},    // rows not all of one height
                 {{1000, 700}, ScaleMode::fit, "fit"}};
    for (const Case& c : cases) {
        std::string size = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
        RunResult run = run_afterglow(
            folder, {"--record", "laid-out.mkv", "--size", size, "--scale", c.scale, "--max-seconds", seconds});
        ASSERT_EQ(run.exit_code, 0) << size << ": " << run.errors;
        std::vector<uint8_t> video = decoded_video(folder + "/laid-out.mkv");
        FrameLayout layout = frame_layout(c.size, c.mode);
        const size_t frame_rgb = size_t(c.size.width) * size_t(c.size.height) * 3;
        // The frames are paired by number below, so both records must hold equally many.
        ASSERT_EQ(video.size() / frame_rgb, screens.size() / screen_rgb) << size;
        for (size_t k = 0; k * frame_rgb < video.size(); ++k) {
            const uint8_t* screen = screens.data() + k * screen_rgb;
            const uint8_t* frame = video.data() + k * frame_rgb;
            // Counts the wrong pixels and asserts once per frame, which is quicker than an
            // assertion for each of up to 2.3 million pixels and tells how much of the frame is
            // off.
            size_t wrong = 0;
            for (int y = 0; y < c.size.height; ++y)
                for (int x = 0; x < c.size.width; ++x) {
                    // The layout gives the screen row and column behind each output pixel; a
                    // negative value marks the border, which must be black.
                    int row = layout.source_row[size_t(y)], column = layout.source_column[size_t(x)];
                    const uint8_t black[3] = {0, 0, 0};
                    const uint8_t* want =
                        row < 0 || column < 0 ? black : screen + (size_t(row) * screen_width + size_t(column)) * 3;
                    wrong += std::memcmp(want, frame + (size_t(y) * size_t(c.size.width) + size_t(x)) * 3, 3) != 0;
                }
            ASSERT_EQ(wrong, 0u) << size << ": frame " << k;
        }
    }
}
