// The record and the WAV capture. Reads the VGA state as the clock passes
// each retrace and the frames the audio output renders on the clock; writes
// raw frames into an ffmpeg encoder and the sound into a WAV file, then muxes
// the two into the record. Temporary files lie next to the output and are
// removed on every way out.
#include "platform/capture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ffmpeg_process.h"
#include "platform/frame_scaler.h"
#include "platform/machine.h"
#include "platform/output_files.h"
#include "platform/record_progress.h"
#include "platform/wav_writer.h"

namespace {

// A record whose show plays without sound still gets a (silent) track.
constexpr uint32_t silent_rate = 48000;

struct Capture {
    bool active = false;
    bool finished = false;
    std::string record;  // the video, empty for a WAV alone
    std::string wav;     // the WAV the user asked for, or empty
    // The files the finished outputs replace: the names with their links
    // followed, so that a link is never replaced by the file.
    std::string record_target, wav_target;
    VideoCodec codec = VideoCodec::ffv1;
    uint32_t fps = 0;
    std::string ffmpeg;
    FrameLayout layout;

    std::string video_temp, audio_temp, log_temp, mux_temp, probe_temp;
    FfmpegProcess encoder;
    WavWriter audio;

    // A part of the show: nothing is kept until the run reaches its start,
    // then the frames go on from the whole show's retrace period there.
    bool part = false;
    bool begun = false;
    uint64_t first_native = 0;
    uint64_t first_video = 0;
    // The tune rendered on the way to the start, its first frame's index:
    // the part's sound begins with the retrace period its first frame ends,
    // a little before the moment it reaches.
    std::vector<int16_t> held;
    uint64_t held_first = 0;

    uint64_t native_frames = 0;      // retrace periods ended (from 0), then the final frame
    uint64_t video_frames = 0;       // frames sent to the encoder
    std::vector<uint8_t> pixels;     // the last frame laid out
    std::vector<uint8_t> pixels_of;  // the screen and palette it shows
    bool pixels_valid = false;

    uint16_t show_end = 0;
    double max_seconds = 0;
    RecordProgress progress;
};

Capture capture;

using u128 = unsigned __int128;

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

// The rate lossy sound is coded at: the one every player and browser takes.
constexpr uint32_t shared_audio_rate = 48000;

bool lossy_codec() { return capture.codec != VideoCodec::ffv1; }

// The lossless record keeps the tune's own samples in a codec the container
// takes without experimental flags; the small files carry what browsers and
// players decode: AAC-LC beside H.264, Opus beside VP9.
std::string audio_codec_for(const std::string& extension)
{
    if (capture.codec == VideoCodec::h264) return "aac";
    if (capture.codec == VideoCodec::vp9) return "libopus";
    if (is_quicktime(extension)) return "alac";
    if (extension == "avi") return "pcm_s16le";
    return "flac";
}

// The sound's codec with what it needs: a lossy one gets the tune resampled
// to 48 kHz by the SoX resampler, which keeps its length and its start.
std::vector<std::string> audio_codec_args(const std::string& extension)
{
    std::vector<std::string> args = {"-c:a", audio_codec_for(extension)};
    if (!lossy_codec()) return args;
    args.insert(args.end(), {"-af", "aresample=resampler=soxr:precision=28", "-ar", std::to_string(shared_audio_rate)});
    if (capture.codec == VideoCodec::h264) args.insert(args.end(), {"-profile:a", "aac_low", "-b:a", "192k"});
    else args.insert(args.end(), {"-b:a", "160k"});
    return args;
}

std::string frame_rate_text()
{
    if (capture.fps) return std::to_string(capture.fps);
    uint64_t divisor = std::gcd(units_per_second, retrace_period);
    return std::to_string(units_per_second / divisor) + "/" + std::to_string(retrace_period / divisor);
}

std::string size_text()
{
    return std::to_string(capture.layout.size.width) + "x" + std::to_string(capture.layout.size.height);
}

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

std::vector<std::string> video_codec_args()
{
    const std::vector<std::string> to_420 = {"-vf",         to_bt709_420(), "-pix_fmt",         "yuv420p",
                                             "-colorspace", "bt709",        "-color_primaries", "bt709",
                                             "-color_trc",  "bt709",        "-color_range",     "tv"};
    std::vector<std::string> args;
    if (capture.codec == VideoCodec::h264) {
        // High profile at level 4.2 with a bounded rate, which hardware
        // decoders want: at most 4 reference frames at this size, the peak
        // rate within the level's bound. The slowest preset and a key frame
        // every 10 s keep the file small; psy-rd and AQ as for animation
        // keep the flat areas and the hard edges.
        // clang-format off
        args = {"-c:v", "libx264", "-preset", "veryslow", "-tune", "animation", "-crf", "19", "-profile:v", "high",
                "-level:v", "4.2", "-maxrate", "50M", "-bufsize", "62500k", "-g", "700"};
        // clang-format on
    }
    if (capture.codec == VideoCodec::vp9) {
        // clang-format off
        args = {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1",
                "-tile-columns", "2", "-threads", std::to_string(std::max(1u, std::thread::hardware_concurrency()))};
        // clang-format on
    }
    if (!args.empty()) {
        args.insert(args.end(), to_420.begin(), to_420.end());
        return args;
    }
    // Intra-only with checksummed slices: each frame decodes on its own and
    // damage stays local, as an archive wants; the slices also let it use
    // every core.
    // clang-format off
    return {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "24", "-slicecrc", "1", "-pix_fmt", "bgr0",
            "-threads", std::to_string(std::max(1u, std::thread::hardware_concurrency()))};
    // clang-format on
}

std::vector<std::string> container_args(const std::string& extension)
{
    if (is_quicktime(extension)) return {"-movflags", "+faststart"};
    return {};
}

void remove_file(const std::string& path)
{
    if (!path.empty()) ::unlink(path.c_str());
}

void remove_temporaries()
{
    for (const std::string* path :
         {&capture.video_temp, &capture.audio_temp, &capture.log_temp, &capture.mux_temp, &capture.probe_temp})
        remove_file(*path);
}

void abandon()
{
    capture.encoder.kill();
    // Closing the stream takes the C library's lock, which a fault signal
    // may have interrupted; the end of the process closes it then.
    if (!host_in_fault_signal()) capture.audio.abandon();
    remove_temporaries();
}

// One line, in place of the progress line if there is one.
void report(const std::string& message)
{
    capture.progress.clear();
    std::fprintf(stderr, "afterglow: %s\n", message.c_str());
}

[[noreturn]] void fail_at_start(const std::string& message)
{
    report(message);
    abandon();
    std::exit(exit_no_device);
}

// Messages name the files they were given; the user knows only the record
// and the WAV.
std::string in_users_terms(std::string message)
{
    const std::string& sound = capture.wav.empty() ? capture.record : capture.wav;
    using Naming = std::pair<const std::string*, const std::string*>;
    for (Naming naming : {Naming{&capture.probe_temp, &capture.record}, Naming{&capture.mux_temp, &capture.record},
                          Naming{&capture.video_temp, &capture.record}, Naming{&capture.audio_temp, &sound}}) {
        const std::string& temp = *naming.first;
        if (temp.empty()) continue;
        for (size_t at; (at = message.find(temp)) != std::string::npos;)
            message.replace(at, temp.size(), *naming.second);
    }
    return message;
}

// Frames the video holds once `native` retrace frames are in.
uint64_t video_frames_for(uint64_t native)
{
    if (capture.fps == 0) return native;
    u128 span = u128(native) * retrace_period * capture.fps;
    return static_cast<uint64_t>((span + units_per_second - 1) / units_per_second);
}

uint64_t total_audio_frames(uint32_t rate)
{
    if (capture.fps == 0)
        return static_cast<uint64_t>(u128(capture.native_frames) * retrace_period * rate / units_per_second);
    return static_cast<uint64_t>(u128(video_frames_for(capture.native_frames)) * rate / capture.fps);
}

// The whole show's audio frame at the part's first retrace period.
uint64_t first_audio_frame()
{
    uint32_t rate = capture.audio.rate() ? capture.audio.rate() : silent_rate;
    if (capture.fps == 0)
        return static_cast<uint64_t>(u128(capture.first_native) * retrace_period * rate / units_per_second);
    return static_cast<uint64_t>(u128(capture.first_video) * rate / capture.fps);
}

// Frames due at the whole show's audio frame `first`, written from the
// part's start on: the overlap with what is written is dropped, a gap is
// silence.
void write_audio(const int16_t* frames, uint64_t count, uint64_t first)
{
    uint64_t start = first_audio_frame();
    if (first < start) {
        uint64_t skip = std::min<uint64_t>(start - first, count);
        frames += 2 * skip;
        count -= skip;
        first += skip;
    }
    first -= start;
    uint64_t written = capture.audio.frames();
    if (first < written) {
        uint64_t overlap = std::min<uint64_t>(written - first, count);
        frames += 2 * overlap;
        count -= overlap;
    } else if (first > written) {
        capture.audio.write_silence(first - written);
    }
    if (count > 0) capture.audio.write(frames, count);
}

void begin(ClockTime from)
{
    capture.begun = true;
    if (capture.part) capture.first_native = from / retrace_period;
    capture.native_frames = capture.first_native;
    capture.first_video = capture.video_frames = video_frames_for(capture.first_native);
    write_audio(capture.held.data(), capture.held.size() / 2, capture.held_first);
    capture.held.clear();
    capture.held.shrink_to_fit();
}

bool frame_changed()
{
    if (!capture.pixels_valid) return true;
    return std::memcmp(capture.pixels_of.data(), host_screen(), screen_bytes) != 0 ||
           std::memcmp(capture.pixels_of.data() + screen_bytes, host_dac(), palette_bytes) != 0;
}

void send_frame()
{
    if (frame_changed()) {
        scale_frame(capture.layout, host_screen(), host_dac(), PixelFormat::bgrx, capture.pixels.data());
        std::memcpy(capture.pixels_of.data(), host_screen(), screen_bytes);
        std::memcpy(capture.pixels_of.data() + screen_bytes, host_dac(), palette_bytes);
        capture.pixels_valid = true;
    }
    if (!capture.encoder.write(capture.pixels.data(), capture.pixels.size())) {
        std::string why;
        if (capture.encoder.finish(why)) why = "it ended before the last frame";
        report("ffmpeg stopped while recording " + capture.record + ": " + in_users_terms(why));
        host_exit(exit_no_device);
    }
    ++capture.video_frames;
}

// The screen in force now ends one more retrace period.
void add_native_frame()
{
    ++capture.native_frames;
    if (capture.record.empty()) return;
    uint64_t wanted = video_frames_for(capture.native_frames);
    while (capture.video_frames < wanted) send_frame();
}

double fraction_done(ClockTime now)
{
    double fraction = -1;
    if (capture.show_end) {
        uint16_t position = watched_music_pos();
        double rows = double(position >> 8) * 64 + (position & 0xFF);
        double end_rows = double(capture.show_end >> 8) * 64 + (capture.show_end & 0xFF);
        fraction = rows / end_rows;
    }
    if (capture.max_seconds > 0) fraction = std::max(fraction, seconds_of(now) / capture.max_seconds);
    return fraction;
}

std::string temp_next_to(const std::string& file, const std::string& role)
{
    return file + "." + std::to_string(::getpid()) + "." + role;
}

// One frame and a moment of silence through the real codec into the real
// container: ffmpeg's verdict on the extension, the codec, the size and the
// folder, before the show starts.
void probe_output(const std::string& extension)
{
    // clang-format off
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-f", "lavfi", "-i", "color=c=black:s=" + size_text() + ":r=" + frame_rate_text(),
                                     "-f", "lavfi", "-i", "anullsrc=r=" + std::to_string(silent_rate) + ":cl=stereo",
                                     "-frames:v", "1", "-t", "0.1"};
    // clang-format on
    for (const std::string& a : video_codec_args()) args.push_back(a);
    for (const std::string& a : audio_codec_args(extension)) args.push_back(a);
    for (const std::string& a : container_args(extension)) args.push_back(a);
    args.push_back(capture.probe_temp);
    std::string error;
    if (!run_ffmpeg(capture.ffmpeg, args, capture.log_temp, error))
        fail_at_start("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
    remove_file(capture.probe_temp);
}

void start_encoder()
{
    std::vector<std::string> args = {"-hide_banner", "-nostdin",   "-loglevel",       "error", "-y",
                                     "-f",           "rawvideo",   "-pix_fmt",        "bgr0",  "-video_size",
                                     size_text(),    "-framerate", frame_rate_text(), "-i",    "pipe:3"};
    for (const std::string& a : video_codec_args()) args.push_back(a);
    // NUT keeps the exact frame duration for the mux.
    args.insert(args.end(), {"-f", "nut", capture.video_temp});
    std::string error;
    if (!capture.encoder.start(capture.ffmpeg, args, true, capture.log_temp, error)) fail_at_start(error);
}

bool mux(std::string& error)
{
    std::string extension = extension_of(capture.record);
    std::vector<std::string> args = {
        "-hide_banner", "-nostdin", "-loglevel", "error", "-y",   "-i",  capture.video_temp, "-i", capture.audio_temp,
        "-map",         "0:v:0",    "-map",      "1:a:0", "-c:v", "copy"};
    for (const std::string& a : audio_codec_args(extension)) args.push_back(a);
    for (const std::string& a : container_args(extension)) args.push_back(a);
    args.push_back(capture.mux_temp);
    return run_ffmpeg(capture.ffmpeg, args, capture.log_temp, error);
}

bool rename_into_place(const std::string& from, const std::string& to, const std::string& name)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    report("cannot write " + name + ": " + std::strerror(errno));
    return false;
}

// Where an output will be put in place; a folder, a device or a pipe is
// never replaced by a renamed file, so the run is refused before it starts.
std::string replaceable_target(const std::string& name)
{
    std::string target = output_target(name);
    std::string why = not_replaceable(target);
    if (!why.empty()) fail_at_start("cannot write " + name + ": " + why);
    return target;
}

// Completes the files; false (with a line said) when any step failed.
bool complete()
{
    if (!capture.begun) begin(0);
    add_native_frame();  // the screen at exit: the last fade-out frame
    if (capture.audio.rate() == 0) capture.audio.set_rate(silent_rate);
    uint64_t total = total_audio_frames(capture.audio.rate()) - first_audio_frame();
    if (capture.audio.frames() < total) capture.audio.write_silence(total - capture.audio.frames());
    std::string error;
    if (!capture.audio.close(error)) {
        report(in_users_terms(error));
        return false;
    }
    if (!capture.record.empty()) {
        capture.progress.note("muxing");
        if (!capture.encoder.finish(error) || !mux(error)) {
            report("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
            return false;
        }
        if (!rename_into_place(capture.mux_temp, capture.record_target, capture.record)) return false;
    }
    if (!capture.wav.empty() && !rename_into_place(capture.audio_temp, capture.wav_target, capture.wav)) {
        // Both outputs or neither.
        if (!capture.record.empty()) remove_file(capture.record_target);
        return false;
    }
    remove_temporaries();
    return true;
}

}  // namespace

void host_expect_show_end(uint16_t music_pos) { capture.show_end = music_pos; }

void capture_check(const HostOptions& options)
{
    if (options.record.empty()) return;
    if (find_ffmpeg().empty()) {
        std::fprintf(stderr,
                     "afterglow: --record needs ffmpeg, which is not installed (Debian package ffmpeg: apt-get install "
                     "ffmpeg)\n");
        std::exit(exit_no_device);
    }
}

void capture_start(const HostOptions& options)
{
    if (options.record.empty() && options.wav.empty()) return;
    capture.active = true;
    capture.record = options.record;
    capture.wav = options.wav;
    capture.codec = options.codec;
    capture.fps = options.fps;
    capture.max_seconds = options.max_seconds.value_or(0);
    capture.part = options.start || options.start_seconds;
    if (!capture.record.empty()) capture.record_target = replaceable_target(capture.record);
    if (!capture.wav.empty()) capture.wav_target = replaceable_target(capture.wav);

    if (!capture.record.empty()) {
        std::string extension = extension_of(capture.record);
        if (extension.empty())
            fail_at_start("--record " + capture.record +
                          ": the name needs an extension that names the container, such as .mkv");
        capture.ffmpeg = find_ffmpeg();
        capture.layout = frame_layout(options.size.value_or(capture_default_size), options.scale);
        capture.pixels.resize(size_t(capture.layout.size.width) * size_t(capture.layout.size.height) *
                              size_t(bytes_per_pixel(PixelFormat::bgrx)));
        capture.pixels_of.resize(screen_bytes + palette_bytes);
        capture.video_temp = temp_next_to(capture.record_target, "video.nut");
        capture.mux_temp = temp_next_to(capture.record_target, "mux." + extension);
        capture.probe_temp = temp_next_to(capture.record_target, "probe." + extension);
        // The log is the first file next to the record: if the folder cannot
        // take it, say so in the record's name rather than ffmpeg's.
        capture.log_temp = temp_next_to(capture.record_target, "ffmpeg.log");
        FILE* log = std::fopen(capture.log_temp.c_str(), "w");
        if (!log) fail_at_start("cannot write " + capture.record + ": " + std::strerror(errno));
        std::fclose(log);
    }
    const std::string& sound = capture.wav.empty() ? capture.record : capture.wav;
    const std::string& sound_target = capture.wav.empty() ? capture.record_target : capture.wav_target;
    capture.audio_temp = temp_next_to(sound_target, capture.wav.empty() ? "audio.wav" : "part.wav");
    std::string error;
    if (!capture.audio.open(capture.audio_temp, error))
        fail_at_start("cannot write " + sound + ": " + std::strerror(errno));
    if (!capture.record.empty()) {
        probe_output(extension_of(capture.record));
        start_encoder();
    }
    capture.progress.start(capture.record.empty() ? capture.wav : capture.record);
}

void capture_clock_moves(ClockTime from, ClockTime to)
{
    if (!capture.active || capture.finished || to <= from) return;
    if (!capture.begun) begin(from);
    for (uint64_t ended = to / retrace_period - from / retrace_period; ended > 0; --ended) add_native_frame();
    capture.progress.update(fraction_done(to), capture.record.empty() ? capture.native_frames : capture.video_frames);
}

void capture_audio_rate(uint32_t rate)
{
    // The file keeps the first rate; the show opens its output once.
    if (capture.active && capture.audio.rate() == 0) capture.audio.set_rate(rate);
}

void capture_audio(const int16_t* frames, uint32_t count, uint64_t first)
{
    if (!capture.active || capture.finished) return;
    if (capture.begun) {
        write_audio(frames, count, first);
        return;
    }
    // On the way to the start: the last second is enough to reach back to
    // the start of the retrace period the part begins with.
    if (capture.held.empty()) capture.held_first = first;
    capture.held.insert(capture.held.end(), frames, frames + 2 * size_t(count));
    size_t keep = 2 * size_t(capture.audio.rate() ? capture.audio.rate() : silent_rate);
    if (capture.held.size() > 2 * keep) {
        size_t drop = capture.held.size() - keep;
        capture.held.erase(capture.held.begin(), capture.held.begin() + std::ptrdiff_t(drop));
        capture.held_first += drop / 2;
    }
}

int capture_finish(int code)
{
    if (!capture.active) return code;
    // A fault while the files were being completed: whatever is not yet in
    // place goes.
    if (capture.finished) {
        if (host_in_fault_signal()) abandon();
        return code;
    }
    capture.finished = true;
    if (code != 0) {
        abandon();
        return code;
    }
    if (!complete()) {
        abandon();
        return exit_no_device;
    }
    double seconds = capture.progress.elapsed();
    double show_seconds = seconds_of(ClockTime(capture.native_frames) * retrace_period);
    char summary[200];
    std::snprintf(
        summary, sizeof summary, "recorded %s: %llu frames, %s of show in %s (%.2f times real time)",
        capture.record.empty() ? capture.wav.c_str() : capture.record.c_str(),
        static_cast<unsigned long long>(capture.record.empty() ? capture.native_frames : capture.video_frames),
        minutes_and_seconds(show_seconds).c_str(), minutes_and_seconds(seconds).c_str(),
        seconds > 0 ? show_seconds / seconds : 0.0);
    capture.progress.finish(summary);
    return code;
}
