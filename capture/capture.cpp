// The record and the WAV capture. Reads the VGA state as the clock passes
// each retrace and the frames the audio output renders on the clock; writes
// raw frames into an ffmpeg encoder and the sound into a WAV file, then muxes
// the two into the record, with the codecs and containers record_format.h
// chooses. The lossless record and the share file are
// encoded in parts by workers once the run is over (record_parts.h); a
// worker encodes only its segment's frames. Temporary files lie next to the output and are removed
// on every way out.
#include "capture/capture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "capture/ffmpeg_process.h"
#include "capture/frame_scaler.h"
#include "capture/output_files.h"
#include "capture/record_format.h"
#include "capture/record_parts.h"
#include "capture/record_progress.h"
#include "capture/wav_writer.h"
#include "capture/yuv420_frame.h"
#include "platform/host.h"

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

    std::string video_temp, audio_temp, mux_temp, probe_temp;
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

    double max_seconds = 0;
    RecordProgress progress;

    // The run ended at the part's end: the screen at exit is not the part's.
    bool ends_here = false;
    // A signal stopped the run: the files are kept under names of their own.
    bool stopped = false;
    // The lossless record in parts: this run encodes nothing while the show
    // runs, then has workers encode the segments; a worker keeps only the
    // video frames [keep_from, keep_to).
    bool in_parts = false;
    bool worker = false;
    bool encoding = true;
    uint32_t jobs = 1;
    uint64_t keep_from = 0, keep_to = UINT64_MAX;
    // The share file comes in segments of this many frames from the first
    // on, each begun by a fresh encoder, whether workers encode them or, in
    // one process, this run (then `segments` are the ones begun).
    uint64_t segment_frames = 0;
    std::vector<EncodedPart> segments;
    std::string parts_folder, parts_list, exit_part;
    std::string worker_file;
};

Capture capture;

using u128 = unsigned __int128;

// What ffmpeg is told of the video: the record's form with this run's
// share of the machine.
std::vector<std::string> video_codec_args()
{
    VideoFormat format;
    format.codec = capture.codec;
    format.fps = capture.fps;
    format.cores = std::thread::hardware_concurrency();
    format.jobs = capture.jobs;
    return video_codec_args(format);
}

std::string size_text()
{
    return std::to_string(capture.layout.size.width) + "x" + std::to_string(capture.layout.size.height);
}

void remove_file(const std::string& path)
{
    if (!path.empty()) ::unlink(path.c_str());
}

void remove_temporaries()
{
    // A worker's segment is the run's that started it, which removes it.
    if (!capture.worker) remove_file(capture.video_temp);
    for (const std::string* path : {&capture.audio_temp, &capture.mux_temp, &capture.probe_temp}) remove_file(*path);
    if (!capture.parts_folder.empty()) {
        remove_part_files();
        for (const EncodedPart& segment : capture.segments) remove_file(segment.file);
        remove_file(capture.exit_part);
        remove_file(capture.parts_list);
        ::rmdir(capture.parts_folder.c_str());
    }
}

void abandon()
{
    end_parts(host_in_fault_signal());
    capture.encoder.kill();
    // Closing the stream takes the C library's lock, which a fault signal
    // may have interrupted; the end of the process closes it then.
    if (!host_in_fault_signal()) capture.audio.abandon();
    remove_temporaries();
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

// The whole show's audio frame where video frame `video` begins.
uint64_t audio_frame_at(uint64_t video, uint32_t rate)
{
    if (capture.fps == 0) return static_cast<uint64_t>(u128(video) * retrace_period * rate / units_per_second);
    return static_cast<uint64_t>(u128(video) * rate / capture.fps);
}

// The whole show's audio frame at the part's first retrace period.
uint64_t first_audio_frame()
{
    return audio_frame_at(capture.first_video, capture.audio.rate() ? capture.audio.rate() : silent_rate);
}

// Frames due at the whole show's audio frame `first`, written from the
// part's start on: the overlap with what is written is dropped, a gap is
// silence.
void write_audio(const int16_t* frames, uint64_t count, uint64_t first)
{
    if (!capture.audio.is_open()) return;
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

void start_encoder(const std::string& file);

// The next segment of the share file encoded in this run: a fresh encoder.
bool start_segment(std::string& error)
{
    if (!capture.segments.empty() && !capture.encoder.finish(error)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "/segment-%04zu.nut", capture.segments.size());
    capture.segments.push_back({capture.parts_folder + name, 0});
    start_encoder(capture.segments.back().file);
    return true;
}

std::string encoder_stopped(const std::string& why)
{
    return "ffmpeg stopped while recording " + capture.record + ": " + in_users_terms(why);
}

void send_frame()
{
    if (!capture.encoding || capture.video_frames < capture.keep_from) {
        ++capture.video_frames;
        return;
    }
    std::string error;
    if (!capture.segments.empty() && capture.segments.back().frames == capture.segment_frames && !start_segment(error))
        host_fail(exit_no_device, encoder_stopped(error));
    if (frame_changed()) {
        if (capture.codec == VideoCodec::h264)
            scale_frame_yuv420(capture.layout, host_screen(), host_dac(), capture.pixels.data());
        else scale_frame(capture.layout, host_screen(), host_dac(), PixelFormat::bgrx, capture.pixels.data());
        std::memcpy(capture.pixels_of.data(), host_screen(), screen_bytes);
        std::memcpy(capture.pixels_of.data() + screen_bytes, host_dac(), palette_bytes);
        capture.pixels_valid = true;
    }
    if (!capture.encoder.write(capture.pixels.data(), capture.pixels.size())) {
        if (capture.encoder.finish(error)) error = "it ended before the last frame";
        host_fail(exit_no_device, encoder_stopped(error));
    }
    if (!capture.segments.empty()) ++capture.segments.back().frames;
    // A worker's segment is done: nothing after it is its own.
    if (++capture.video_frames == capture.keep_to) host_exit(0);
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
    if (uint16_t end = host_show_facts().end_position) {
        uint16_t position = watched_music_pos();
        double rows = double(position >> 8) * 64 + (position & 0xFF);
        double end_rows = double(end >> 8) * 64 + (end & 0xFF);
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
                                     "-f", "lavfi", "-i", "color=c=black:s=" + size_text() + ":r=" + frame_rate_text(capture.fps),
                                     "-f", "lavfi", "-i", "anullsrc=r=" + std::to_string(silent_rate) + ":cl=stereo",
                                     "-frames:v", "1", "-t", "0.1", "-pix_fmt", input_pixel_format(capture.codec)};
    // clang-format on
    for (const std::string& a : video_codec_args()) args.push_back(a);
    for (const std::string& a : audio_codec_args(capture.codec, extension)) args.push_back(a);
    for (const std::string& a : container_args(extension)) args.push_back(a);
    args.push_back(capture.probe_temp);
    std::string error;
    if (!run_ffmpeg(capture.ffmpeg, args, error))
        host_fail(exit_no_device, "ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
    remove_file(capture.probe_temp);
}

void start_encoder(const std::string& file)
{
    // clang-format off
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", input_pixel_format(capture.codec), "-video_size", size_text(),
                                     "-framerate", frame_rate_text(capture.fps), "-i", "pipe:3"};
    // clang-format on
    for (const std::string& a : video_codec_args()) args.push_back(a);
    // NUT keeps the exact frame duration for the mux.
    args.insert(args.end(), {"-f", "nut", file});
    std::string error;
    if (!capture.encoder.start(capture.ffmpeg, args, true, error)) host_fail(exit_no_device, error);
}

bool mux(std::string& error)
{
    std::string extension = extension_of(capture.record);
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    if (capture.in_parts || !capture.segments.empty())
        args.insert(args.end(), {"-f", "concat", "-safe", "0", "-i", capture.parts_list});
    else args.insert(args.end(), {"-i", capture.video_temp});
    args.insert(args.end(), {"-i", capture.audio_temp, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"});
    for (const std::string& a : audio_codec_args(capture.codec, extension)) args.push_back(a);
    for (const std::string& a : container_args(extension)) args.push_back(a);
    args.push_back(capture.mux_temp);
    return run_ffmpeg(capture.ffmpeg, args, error);
}

bool rename_into_place(const std::string& from, const std::string& to, const std::string& name)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    host_say("cannot write " + name + ": " + std::strerror(errno));
    return false;
}

// Where an output will be put in place; a folder, a device or a pipe is
// never replaced by a renamed file, so the run is refused before it starts.
std::string replaceable_target(const std::string& name)
{
    std::string target = output_target(name);
    std::string why = not_replaceable(target);
    if (!why.empty()) host_fail(exit_no_device, "cannot write " + name + ": " + why);
    return target;
}

// The time at which video frame `frames` of the record begins, to the
// nearest microsecond.
uint64_t microseconds_at(uint64_t frames)
{
    u128 numerator = capture.fps ? u128(frames) * 1000000 : u128(frames) * retrace_period * 1000000;
    u128 denominator = capture.fps ? u128(capture.fps) : u128(units_per_second);
    return static_cast<uint64_t>((2 * numerator + denominator) / (2 * denominator));
}

// The concat demuxer's list of the segments, each with its length, so that
// the next one begins on the frame after its last. The lengths are the
// steps between the segments' start times, each to the nearest
// microsecond: a start is then never off by more than half a microsecond,
// far less than the container's tick, so every frame keeps the timestamp
// it has in a record made in one process.
bool write_parts_list(const std::vector<EncodedPart>& parts)
{
    FILE* list = std::fopen(capture.parts_list.c_str(), "w");
    if (!list) return false;
    bool written = true;
    uint64_t frames = 0;
    for (const EncodedPart& part : parts) {
        uint64_t us = microseconds_at(frames + part.frames) - microseconds_at(frames);
        frames += part.frames;
        std::string name = std::filesystem::path(part.file).filename().string();
        written &=
            std::fprintf(list, "file '%s'\nduration %lluus\n", name.c_str(), static_cast<unsigned long long>(us)) > 0;
    }
    return std::fclose(list) == 0 && written;
}

void show_parts_progress(double fraction)
{
    static int shown = -1;
    int percent = static_cast<int>(100 * fraction);
    if (percent == shown) return;
    shown = percent;
    capture.progress.note("encoding in parts: " + std::to_string(percent) + " %");
}

// The lossless record's video once the run is over: the screen at exit
// (this run's alone) encoded here, the retrace periods before it by the
// workers. Gives the end of the video: the run's, or less when a signal
// stopped the workers.
bool encode_parts(uint64_t& video_end)
{
    const uint64_t run_end = capture.video_frames;
    std::string error;
    if (!capture.ends_here) {
        start_encoder(capture.exit_part);
        capture.encoding = true;
        add_native_frame();
        if (!capture.encoder.finish(error)) {
            host_say("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
            return false;
        }
    }
    std::vector<EncodedPart> parts;
    if (run_end > capture.first_video) {
        PartsRequest request;
        request.command_line = host_command_line();
        request.folder = capture.parts_folder;
        request.first = capture.first_video;
        request.end = run_end;
        request.jobs = capture.jobs;
        request.segment_frames = capture.segment_frames;
        request.stop = host_signalled;
        request.progress = show_parts_progress;
        if (!encode_in_parts(request, parts, error)) {
            host_say(error);
            return false;
        }
    }
    video_end = capture.first_video;
    for (const EncodedPart& part : parts) video_end += part.frames;
    if (video_end == run_end && capture.video_frames > run_end) {
        parts.push_back({capture.exit_part, capture.video_frames - run_end});
        video_end = capture.video_frames;
    }
    // What the summary says: the video as kept.
    capture.video_frames = video_end;
    if (capture.fps == 0) capture.native_frames = video_end;
    if (!write_parts_list(parts)) {
        host_say("cannot write " + capture.record + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// The share file in one process: its last segment, then the screen at exit
// in a segment of its own, as a record in parts has it.
bool encode_segments_here(uint64_t& video_end)
{
    std::string error;
    bool encoded = capture.ends_here || capture.segments.back().frames == 0 || start_segment(error);
    if (encoded && !capture.ends_here) add_native_frame();
    if (!encoded || !capture.encoder.finish(error)) {
        host_say("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
        return false;
    }
    std::vector<EncodedPart> parts;
    for (const EncodedPart& segment : capture.segments)
        if (segment.frames) parts.push_back(segment);
    video_end = capture.video_frames;
    if (!write_parts_list(parts)) {
        host_say("cannot write " + capture.record + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// A worker's segment is complete once its encoder is.
bool complete_worker()
{
    std::string error;
    bool encoded = capture.encoder.finish(error);
    if (encoded && capture.video_frames < capture.keep_to && host_signalled()) {
        host_say("a worker of " + capture.record + " was stopped by a signal before its segment's last frame");
        return false;
    }
    if (!encoded || capture.video_frames < capture.keep_to) {
        if (error.empty()) error = "the run ended before the segment's last frame";
        host_say("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
        return false;
    }
    remove_temporaries();
    return true;
}

// The name a stopped run keeps its record or WAV under, beside the one
// asked for: show.mkv gives show.stopped.mkv.
std::string stopped_name(const std::string& name)
{
    std::filesystem::path path = name;
    return (path.parent_path() / (path.stem().string() + ".stopped" + path.extension().string())).string();
}

// Completes the files; false (with a line said) when any step failed.
bool complete()
{
    if (capture.worker) return complete_worker();
    if (!capture.begun) begin(0);
    uint64_t video_end = 0;
    if (capture.in_parts) {
        if (!encode_parts(video_end)) return false;
    } else if (!capture.segments.empty()) {
        if (!encode_segments_here(video_end)) return false;
    } else {
        if (!capture.ends_here) add_native_frame();  // the screen at exit: the last fade-out frame
        video_end = video_frames_for(capture.native_frames);
    }
    if (capture.audio.rate() == 0) capture.audio.set_rate(silent_rate);
    uint64_t total = audio_frame_at(video_end, capture.audio.rate()) - first_audio_frame();
    if (capture.audio.frames() < total) capture.audio.write_silence(total - capture.audio.frames());
    // Rendered past the end: the ramp that ends the music, or the moment
    // before the part's end frame.
    if (capture.audio.frames() > total) capture.audio.cut_to(total);
    std::string error;
    if (!capture.audio.close(error)) {
        host_say(in_users_terms(error));
        return false;
    }
    // Stopped by a signal (in the show or while the workers encode): what
    // was made so far goes beside the outputs, never over them.
    if (host_signalled()) {
        capture.stopped = true;
        if (!capture.record.empty()) capture.record_target = stopped_name(capture.record);
        if (!capture.wav.empty()) capture.wav_target = stopped_name(capture.wav);
    }
    // The record it replaces is kept aside until the WAV is in place too:
    // both outputs or neither, and the earlier ones where neither.
    std::string previous;
    if (!capture.record.empty()) {
        capture.progress.note("muxing");
        if ((!capture.in_parts && capture.segments.empty() && !capture.encoder.finish(error)) || !mux(error)) {
            host_say("ffmpeg cannot write " + capture.record + ": " + in_users_terms(error));
            return false;
        }
        if (!capture.wav.empty() &&
            ::link(capture.record_target.c_str(), temp_next_to(capture.record_target, "previous").c_str()) == 0)
            previous = temp_next_to(capture.record_target, "previous");
        if (!rename_into_place(capture.mux_temp, capture.record_target, capture.record)) {
            remove_file(previous);
            return false;
        }
    }
    if (!capture.wav.empty() && !rename_into_place(capture.audio_temp, capture.wav_target, capture.wav)) {
        if (previous.empty()) remove_file(capture.record_target);
        else std::rename(previous.c_str(), capture.record_target.c_str());
        return false;
    }
    remove_file(previous);
    remove_temporaries();
    return true;
}

// The video's layout and the frame it keeps.
void lay_out(const CaptureOptions& options)
{
    if (capture.codec == VideoCodec::h264) {
        capture.layout = block_layout(options.size.value_or(share_default_size));
        capture.pixels.resize(yuv420_bytes(capture.layout.size));
        capture.segment_frames = share_segment_frames(capture.fps);
    } else {
        capture.layout = frame_layout(options.size.value_or(capture_default_size), options.scale);
        capture.pixels.resize(size_t(capture.layout.size.width) * size_t(capture.layout.size.height) *
                              size_t(bytes_per_pixel(PixelFormat::bgrx)));
    }
    capture.pixels_of.resize(screen_bytes + palette_bytes);
}

// A worker: its segment's frames into the file the run that started it
// names, and no sound.
void start_worker(const CaptureOptions& options, const HostOptions& run)
{
    capture.active = true;
    capture.record = options.record;
    capture.codec = options.codec;
    capture.fps = options.fps;
    capture.part = run.start || run.start_seconds;
    capture.ffmpeg = find_ffmpeg();
    lay_out(options);
    capture.video_temp = capture.worker_file;
    start_encoder(capture.worker_file);
}

}  // namespace

void capture_check(const CaptureOptions& options)
{
    if (options.record.empty()) return;
    if (find_ffmpeg().empty()) {
        host_fail(exit_no_device,
                  "--record needs ffmpeg, which is not installed (Debian package ffmpeg: apt-get install ffmpeg)");
    }
}

void capture_take_part(CaptureOptions& options)
{
    PartAssignment part;
    if (!read_part_assignment(part)) return;
    capture.worker = true;
    capture.keep_from = part.first;
    capture.keep_to = part.end;
    capture.worker_file = part.file;
    // The run that started this one writes every other output: the worker
    // keeps only how its segment is encoded.
    CaptureOptions segment;
    segment.record = options.record;
    segment.codec = options.codec;
    segment.size = options.size;
    segment.scale = options.scale;
    segment.fps = options.fps;
    options = segment;
}

void capture_start(const CaptureOptions& options, const HostOptions& run)
{
    if (options.record.empty() && options.wav.empty()) return;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    capture.jobs = std::max(1u, options.jobs ? options.jobs : cores);
    if (capture.worker) {
        start_worker(options, run);
        return;
    }
    // A run that cannot start itself again records in one process.
    capture.in_parts =
        !options.record.empty() && options.codec != VideoCodec::vp9 && capture.jobs > 1 && !host_command_line().empty();
    if (!capture.in_parts) capture.jobs = 1;
    capture.encoding = !capture.in_parts;
    capture.active = true;
    capture.record = options.record;
    capture.wav = options.wav;
    capture.codec = options.codec;
    capture.fps = options.fps;
    capture.max_seconds = run.max_seconds.value_or(0);
    capture.part = run.start || run.start_seconds;
    if (!capture.record.empty()) capture.record_target = replaceable_target(capture.record);
    if (!capture.wav.empty()) capture.wav_target = replaceable_target(capture.wav);

    if (!capture.record.empty()) {
        std::string extension = extension_of(capture.record);
        if (extension.empty())
            host_fail(exit_no_device, "--record " + capture.record +
                                          ": the name needs an extension that names the container, such as .mkv");
        capture.ffmpeg = find_ffmpeg();
        lay_out(options);
        capture.video_temp = temp_next_to(capture.record_target, "video.nut");
        capture.mux_temp = temp_next_to(capture.record_target, "mux." + extension);
        capture.probe_temp = temp_next_to(capture.record_target, "probe." + extension);
        // The probe's file is the first next to the record: if the folder
        // cannot take it, say so in the record's name rather than ffmpeg's.
        FILE* probe = std::fopen(capture.probe_temp.c_str(), "w");
        if (!probe) host_fail(exit_no_device, "cannot write " + capture.record + ": " + std::strerror(errno));
        std::fclose(probe);
        if (capture.in_parts || capture.segment_frames) {
            std::string folder = temp_next_to(capture.record_target, "parts");
            if (::mkdir(folder.c_str(), 0700) != 0)
                host_fail(exit_no_device, "cannot write " + capture.record + ": " + std::strerror(errno));
            capture.parts_folder = folder;
            capture.parts_list = folder + "/parts.txt";
            capture.exit_part = folder + "/exit.nut";
        }
    }
    const std::string& sound = capture.wav.empty() ? capture.record : capture.wav;
    const std::string& sound_target = capture.wav.empty() ? capture.record_target : capture.wav_target;
    capture.audio_temp = temp_next_to(sound_target, capture.wav.empty() ? "audio.wav" : "part.wav");
    std::string error;
    if (!capture.audio.open(capture.audio_temp, error))
        host_fail(exit_no_device, "cannot write " + sound + ": " + std::strerror(errno));
    if (!capture.record.empty()) {
        probe_output(extension_of(capture.record));
        if (capture.segment_frames && !capture.in_parts && !start_segment(error)) host_fail(exit_no_device, error);
        if (!capture.in_parts && !capture.segment_frames) start_encoder(capture.video_temp);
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

bool capture_takes_audio() { return capture.active && !capture.worker; }

void capture_audio(const int16_t* frames, uint32_t count, uint64_t first)
{
    if (!capture.active || capture.finished || capture.worker) return;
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

void capture_part_ends() { capture.ends_here = true; }

void capture_line_comes() { capture.progress.clear(); }

int capture_finish(int code)
{
    if (!capture.active) return code;
    // A fault while the files were being completed: whatever is not yet in
    // place goes.
    if (capture.finished) {
        if (code != 0 || host_in_fault_signal()) abandon();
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
    if (capture.worker) return code;
    if (capture.stopped) {
        std::string kept, left;
        if (!capture.record.empty()) {
            kept = "the record so far is " + capture.record_target;
            left = capture.record;
        }
        if (!capture.wav.empty()) {
            kept += (kept.empty() ? "the WAV so far is " : ", the WAV so far ") + capture.wav_target;
            left += (left.empty() ? "" : " and ") + capture.wav;
        }
        host_say("stopped by a signal before the end: " + kept + " (" + left + " left as before)");
        return exit_stopped;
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
