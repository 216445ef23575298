// The record's codec, container and filter choices as plain functions of
// the codec, the extension and the frame rate.
#include "capture/record_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <numeric>

namespace {

// The conversion to 4:2:0 BT.709: the chroma averaged over each 2 x 2 block
// rather than taken from one corner (the screen's pixels are 5 x 6 blocks
// whose coloured edges fall inside chroma pairs, and the average is the
// nearer colour), then the luma of each pixel moved by what the chroma a
// player interpolates back from it gets wrong there, so that red, green and
// blue together come out as near the screen's as the luma allows:
// luma -= 0.3607 (Cr' - Cr) + 0.5437 (Cb' - Cb), the least-squares answer
// for BT.709 in studio range. Each step is a table of two planes' values,
// which keeps the graph well ahead of the encoder.
std::string to_bt709_420()
{
    const std::string to_yuv = "scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd+full_chroma_int";
    const std::string back =
        "scale=in_color_matrix=bt709:in_range=tv:out_color_matrix=bt709:out_range=tv:"
        "flags=bilinear+accurate_rnd+full_chroma_int";
    return to_yuv + ",format=yuv444p,split[full][to_sub];" +
           "[to_sub]scale=flags=area+accurate_rnd+full_chroma_int,format=yuv420p,split[sub][to_back];[to_back]" + back +
           ",format=yuv444p[back];" + "[full]extractplanes=y+u+v[y][u][v];[back]extractplanes=u+v[u_back][v_back];" +
           "[u][u_back]lut2=c0='x-y+128'[u_lost];[v][v_back]lut2=c0='x-y+128'[v_lost];" +
           "[u_lost][v_lost]lut2=c0='128+0.5437*(x-128)+0.3607*(y-128)'[y_change];" +
           "[y][y_change]lut2=c0='x+y-128'[y_moved];[sub]extractplanes=u+v[u_sub][v_sub];" +
           "[y_moved][u_sub][v_sub]mergeplanes=0x001020:yuv420p";
}

// Encoder threads of each share file segment: fixed, so that its coding is
// the same however many workers run, and few, so that they use the cores
// well side by side.
constexpr const char* share_encoder_threads = "2";

// The share file: the frames come converted (yuv420_frame.h) at a whole
// scale, marked with the sample aspect ratio that shows them at 4:3. High
// profile at level 4.2 with a bounded rate, which hardware decoders want:
// the peak rate within the level's bound; the preset is the cheapest found
// at the quality wanted. Tuned for SSIM (no psychovisual detail, whose
// added texture is noise on the screen's flat blocks; adaptive quantization
// that gives the flat areas their bits) and without the deblocking filter,
// which would soften the edges of the blocks that are the screen's pixels:
// together they keep the screen's structure far better for their bytes than
// the tuning for animation. The chroma is marked as centred between its
// luma samples, where yuv420_frame.h puts it.
std::vector<std::string> share_video_args(uint32_t fps)
{
    // clang-format off
    return {"-c:v", "libx264", "-preset", "medium", "-tune", "ssim", "-x264-params", "no-deblock=1", "-crf", "14",
            "-profile:v", "high", "-level:v", "4.2", "-maxrate", "50M", "-bufsize", "62500k",
            "-g", std::to_string(share_segment_frames(fps)),
            "-threads", share_encoder_threads, "-vf", "setsar=5/6", "-pix_fmt", "yuv420p",
            "-chroma_sample_location", "center", "-colorspace", "bt709", "-color_primaries", "bt709",
            "-color_trc", "bt709", "-color_range", "tv"};
    // clang-format on
}

}  // namespace

std::string extension_of(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool is_quicktime(const std::string& extension)
{
    return extension == "mp4" || extension == "m4v" || extension == "mov";
}

std::string frame_rate_text(uint32_t fps)
{
    if (fps) return std::to_string(fps);
    uint64_t divisor = std::gcd(units_per_second, retrace_period);
    return std::to_string(units_per_second / divisor) + "/" + std::to_string(retrace_period / divisor);
}

std::string input_pixel_format(VideoCodec codec) { return codec == VideoCodec::h264 ? "yuv420p" : "bgr0"; }

uint64_t share_segment_frames(uint32_t fps)
{
    if (fps) return 4 * uint64_t(fps);
    return (8 * units_per_second + retrace_period) / (2 * retrace_period);
}

std::vector<std::string> video_codec_args(const VideoFormat& format)
{
    const unsigned cores = std::max(1u, format.cores);
    if (format.codec == VideoCodec::h264) return share_video_args(format.fps);
    if (format.codec == VideoCodec::vp9) {
        // clang-format off
        std::vector<std::string> args = {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good",
                                         "-cpu-used", "4", "-row-mt", "1", "-tile-columns", "2",
                                         "-threads", std::to_string(cores), "-vf", to_bt709_420(),
                                         "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709",
                                         "-color_trc", "bt709", "-color_range", "tv"};
        // clang-format on
        return args;
    }
    // Intra-only with checksummed slices: each frame decodes on its own and
    // damage stays local, as an archive wants; the slices also let it use
    // every core.
    // clang-format off
    return {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "24", "-slicecrc", "1", "-pix_fmt", "bgr0",
            "-threads", std::to_string(std::max(1u, cores / std::max(1u, format.jobs)))};
    // clang-format on
}

// The lossless record keeps the tune's own samples in a codec the container
// takes without experimental flags; the small files carry what browsers and
// players decode: AAC-LC beside H.264, Opus beside VP9. Lossy sound gets the
// tune resampled to 48 kHz by the SoX resampler, which keeps its length and
// its start.
std::vector<std::string> audio_codec_args(VideoCodec codec, const std::string& extension)
{
    const std::string resample = "aresample=resampler=soxr:precision=28";
    const std::string rate = std::to_string(shared_audio_rate);
    if (codec == VideoCodec::h264)
        return {"-c:a", "aac", "-af", resample, "-ar", rate, "-profile:a", "aac_low", "-b:a", "192k"};
    if (codec == VideoCodec::vp9) return {"-c:a", "libopus", "-af", resample, "-ar", rate, "-b:a", "160k"};
    if (is_quicktime(extension)) return {"-c:a", "alac"};
    if (extension == "avi") return {"-c:a", "pcm_s16le"};
    return {"-c:a", "flac"};
}

std::vector<std::string> container_args(const std::string& extension)
{
    if (is_quicktime(extension)) return {"-movflags", "+faststart"};
    return {};
}
