// The record's codec, container and filter choices, as functions of the
// codec, the extension and the frame rate alone.
#include "capture/record_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The value given after `option`, or "" when the option is not there.
std::string value_of(const Args& args, const std::string& option)
{
    auto at = std::find(args.begin(), args.end(), option);
    return at == args.end() || at + 1 == args.end() ? "" : *(at + 1);
}

bool has(const Args& args, const std::string& option)
{
    return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

TEST(RecordFormat, ExtensionIsTheLastOneInLowerCase)
{
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"show.mkv", "mkv"}, {"dir.v2/Show.MP4", "mp4"}, {"a.tar.WebM", "webm"}, {"show", ""}, {"dir.d/show", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(extension_of(c.path), c.extension) << c.path;
}

TEST(RecordFormat, TheSoundSuitsTheCodecAndTheContainer)
{
    struct Case {
        VideoCodec codec;
        const char* extension;
        const char* audio;
        const char* rate;  // "" where the tune's own rate is kept
        const char* bit_rate;
    } cases[] = {
        {VideoCodec::ffv1, "mkv", "flac", "", ""},
        {VideoCodec::ffv1, "mp4", "alac", "", ""},
        {VideoCodec::ffv1, "mov", "alac", "", ""},
        {VideoCodec::ffv1, "avi", "pcm_s16le", "", ""},
        {VideoCodec::h264, "mp4", "aac", "48000", "192k"},
        {VideoCodec::h264, "mkv", "aac", "48000", "192k"},
        {VideoCodec::vp9, "webm", "libopus", "48000", "160k"},
    };
    for (const Case& c : cases) {
        Args args = audio_codec_args(c.codec, c.extension);
        SCOPED_TRACE(std::string(c.audio) + " in " + c.extension);
        EXPECT_EQ(value_of(args, "-c:a"), c.audio);
        EXPECT_EQ(value_of(args, "-ar"), c.rate);
        EXPECT_EQ(value_of(args, "-b:a"), c.bit_rate);
        // Resampled with the SoX resampler wherever the rate changes.
        EXPECT_EQ(value_of(args, "-af").find("soxr") != std::string::npos, *c.rate != 0);
    }
    EXPECT_EQ(value_of(audio_codec_args(VideoCodec::h264, "mp4"), "-profile:a"), "aac_low");
}

TEST(RecordFormat, QuickTimeFilesHaveTheirIndexAtTheFront)
{
    struct Case {
        const char* extension;
        bool quicktime;
    } cases[] = {{"mp4", true}, {"m4v", true}, {"mov", true}, {"mkv", false}, {"webm", false}, {"avi", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(is_quicktime(c.extension), c.quicktime) << c.extension;
        const Args front = {"-movflags", "+faststart"};
        EXPECT_EQ(container_args(c.extension), c.quicktime ? front : Args{}) << c.extension;
    }
}

TEST(RecordFormat, FrameRateAndKeyFrameInterval)
{
    struct Case {
        uint32_t fps;
        const char* rate;
        uint64_t segment;
    } cases[] = {
        // 25.175 MHz over 800 x 449 pixels: 70.086 frames a second, 4 s
        // of them rounded.
        {0, "125875/1796", 280},
        {25, "25", 100},
        {60, "60", 240},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_rate_text(c.fps), c.rate) << c.fps;
        EXPECT_EQ(share_segment_frames(c.fps), c.segment) << c.fps;
        VideoFormat format;
        format.codec = VideoCodec::h264;
        format.fps = c.fps;
        EXPECT_EQ(value_of(video_codec_args(format), "-g"), std::to_string(c.segment)) << c.fps;
    }
}

TEST(RecordFormat, EachCodecGetsItsPictureAndItsThreads)
{
    struct Case {
        VideoCodec codec;
        unsigned cores;
        uint32_t jobs;
        const char* encoder;
        const char* input;
        const char* output;
        const char* threads;
        bool filter_graph;
    } cases[] = {
        // The lossless record's workers share the cores.
        {VideoCodec::ffv1, 15, 1, "ffv1", "bgr0", "bgr0", "15", false},
        {VideoCodec::ffv1, 15, 4, "ffv1", "bgr0", "bgr0", "3", false},
        {VideoCodec::ffv1, 2, 15, "ffv1", "bgr0", "bgr0", "1", false},
        // The share file's segments have a fixed number of threads, so
        // that the file is the same however many workers code it.
        {VideoCodec::h264, 15, 1, "libx264", "yuv420p", "yuv420p", "2", false},
        {VideoCodec::h264, 4, 15, "libx264", "yuv420p", "yuv420p", "2", false},
        // VP9 is coded in one process, from RGB through ffmpeg's graph.
        {VideoCodec::vp9, 15, 1, "libvpx-vp9", "bgr0", "yuv420p", "15", true},
    };
    for (const Case& c : cases) {
        VideoFormat format;
        format.codec = c.codec;
        format.cores = c.cores;
        format.jobs = c.jobs;
        Args args = video_codec_args(format);
        SCOPED_TRACE(std::string(c.encoder) + " on " + std::to_string(c.cores) + " cores, " + std::to_string(c.jobs) +
                     " jobs");
        EXPECT_EQ(value_of(args, "-c:v"), c.encoder);
        EXPECT_EQ(input_pixel_format(c.codec), c.input);
        EXPECT_EQ(value_of(args, "-pix_fmt"), c.output);
        EXPECT_EQ(value_of(args, "-threads"), c.threads);
        EXPECT_EQ(value_of(args, "-vf").find("mergeplanes") != std::string::npos, c.filter_graph);
        // The lossy files say how their colours are coded.
        bool lossy = c.codec != VideoCodec::ffv1;
        for (const char* option : {"-colorspace", "-color_primaries", "-color_trc"})
            EXPECT_EQ(value_of(args, option), lossy ? "bt709" : "") << option;
        EXPECT_EQ(value_of(args, "-color_range"), lossy ? "tv" : "");
    }
}

// The share file: High profile at level 4.2 with the peak rate within it,
// shown at 4:3 from its square blocks, and its chroma marked where the
// program puts it.
TEST(RecordFormat, TheShareFileIsWithinItsLevelShownAt4By3AndItsChromaMarkedWhereItLies)
{
    VideoFormat format;
    format.codec = VideoCodec::h264;
    Args args = video_codec_args(format);
    EXPECT_EQ(value_of(args, "-profile:v"), "high");
    EXPECT_EQ(value_of(args, "-level:v"), "4.2");
    EXPECT_EQ(value_of(args, "-maxrate"), "50M");
    EXPECT_EQ(value_of(args, "-vf"), "setsar=5/6");
    EXPECT_EQ(value_of(args, "-chroma_sample_location"), "center");
    EXPECT_FALSE(has(args, "-b:v"));
}
