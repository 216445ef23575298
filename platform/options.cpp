// The command line. With no option at all the program is exactly the show in
// its window; every option is for running it headless, logging or capturing.
// Bad options end the program with one line on standard error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/host.h"

namespace {

// "ORDER:ROW" with decimal numbers, order 0..255 and row 0..63.
bool parse_position(const std::string& text, uint16_t& position)
{
    unsigned order = 0, row = 0;
    char tail = 0;
    // The trailing %c catches leftovers: exactly 2 conversions means both numbers were read and
    // nothing follows them. "12:5x" gives 3 and "12" gives 1, so both are refused.
    if (std::sscanf(text.c_str(), "%u:%u%c", &order, &row, &tail) != 2 || order > 255 || row > 63) return false;
    // The order goes in the high byte and the row in the low one: 12:5 becomes 0x0C05. The range
    // test above keeps the row from spilling into the order.
    position = static_cast<uint16_t>(order << 8 | row);
    return true;
}

// "WIDTHxHEIGHT", each 1..16384.
bool parse_size(const std::string& text, FrameSize& size)
{
    unsigned width = 0, height = 0;
    char tail = 0;
    // %u reads decimal only, so "0x200" yields a width of 0 and fails the range test below.
    if (std::sscanf(text.c_str(), "%ux%u%c", &width, &height, &tail) != 2) return false;
    // Checked while still unsigned, so the casts to int cannot overflow; on failure `size` is left
    // untouched.
    if (width < 1 || width > 16384 || height < 1 || height > 16384) return false;
    size = FrameSize{static_cast<int>(width), static_cast<int>(height)};
    return true;
}

}  // namespace

// Returns only when the whole command line holds together; a request for help or the version, or a
// parse error, ends the process here. CLI11 writes most values straight into `options` through
// bound references, and what depends on several options is checked after the parse.
HostOptions parse_options(int argc, char** argv)
{
    HostOptions options;
    CLI::App app{"afterglow: a real-time audiovisual show in 320 x 200 x 256 colours", "afterglow"};
    app.set_version_flag("--version", std::string("afterglow ") + AFTERGLOW_VERSION);

    // These two are collected as text, since their formats need the parsers above, and are
    // converted once app.parse has filled them.
    std::vector<std::string> shots;
    std::string size;
    app.add_flag("--headless", options.headless, "Run with no window and no audio device, on a virtual clock");
    app.add_option("--max-seconds", options.max_seconds, "End the run after this many seconds of show time")
        ->check(CLI::PositiveNumber);
    app.add_option("--frame-log", options.frame_log, "Write one line per presented frame to FILE");
    app.add_option("--frames", options.frames_dir, "Write every presented frame as a PNG into DIR");
    app.add_option("--shots", shots, "Music positions ORDER:ROW to capture, comma separated")->delimiter(',');
    app.add_option("--shot-dir", options.shot_dir, "Directory for the --shots PNGs");
    app.add_option("--esc-at", options.esc_at, "Press Esc at these show times in seconds, comma separated")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--no-sound", options.no_sound, "Open no audio device: the show runs as without a sound card");
    app.add_flag("--silent", options.silent, "Play the whole show without sound: the tune runs on the clock, unheard");
    // The upper bound plus the 64 KB of conventional memory that make_arena adds is exactly 4 GB,
    // which make_arena then caps at 0xFFFF0000 to fit 32 bits. With 0, host_alloc_memory refuses
    // every request.
    app.add_option("--extended-memory", options.extended_memory_kb,
                   "Kilobytes of extended memory the machine offers (default 16384)")
        ->check(CLI::Range(0u, 4u * 1024 * 1024 - 64));
    app.add_option("--record", options.record,
                   "Run headless and write a video of every retrace with the tune to FILE (through ffmpeg)");
    app.add_option("--codec", options.codec, "Video codec of --record: ffv1 (lossless, default) or h264")
        ->transform(CLI::CheckedTransformer(std::map<std::string, VideoCodec>{{"ffv1", VideoCodec::ffv1},
                                                                               {"h264", VideoCodec::h264}}));
    app.add_option("--size", size, "WIDTHxHEIGHT of the video (default 1600x1200) and of the shots (default 320x200)");
    app.add_option("--scale", options.scale,
                   "integer (default): 320 x 240 times the largest whole number that fits; fit: the largest 4:3 picture")
        ->transform(CLI::CheckedTransformer(std::map<std::string, ScaleMode>{{"integer", ScaleMode::integer},
                                                                              {"fit", ScaleMode::fit}}));
    app.add_option("--fps", options.fps, "Video frames a second, each the screen shown at its instant (default: every retrace)")
        ->check(CLI::Range(1u, 1000u));
    app.add_option("--wav", options.wav, "Run headless and write the tune as heard, 16-bit stereo, to FILE");

    // The checks after the parse throw CLI11's own error types, so they end in the same one-line
    // report as its built-in ones.
    try {
        app.parse(argc, argv);
        for (const std::string& text : shots) {
            uint16_t position = 0;
            if (!parse_position(text, position))
                throw CLI::ValidationError("--shots", "'" + text + "' is not ORDER:ROW with row 0..63");
            options.shots.push_back(position);
        }
        if (!options.shots.empty() && options.shot_dir.empty())
            throw CLI::RequiredError("--shot-dir (needed by --shots)");
        // Without --size the field stays as it was: the default differs between video and shots,
        // so no single value could be filled in here.
        if (!size.empty()) {
            FrameSize parsed;
            if (!parse_size(size, parsed)) throw CLI::ValidationError("--size", "'" + size + "' is not WIDTHxHEIGHT");
            options.size = parsed;
            // 4:2:0 colour comes in pairs of pixels both ways.
            if (options.codec == VideoCodec::h264 && (parsed.width % 2 || parsed.height % 2))
                throw CLI::ValidationError("--size", "h264 needs an even width and height");
        }
        // Asks whether the option was given, because the value alone cannot tell an explicit ffv1
        // from the default.
        if (app.count("--codec") && options.record.empty()) throw CLI::RequiredError("--record (needed by --codec)");
        if (options.fps && options.record.empty() && options.wav.empty())
            throw CLI::RequiredError("--record or --wav (needed by --fps)");
        // The first test matters: with neither option given both names are empty and would compare
        // equal.
        if (!options.record.empty() && options.record == options.wav)
            throw CLI::ValidationError("--wav", "names the same file as --record");
        // Either output implies --headless, whether or not it was given.
        if (!options.record.empty() || !options.wav.empty()) options.headless = true;
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError in CLI11, so they must be caught before
        // it; app.exit prints their text and returns the success code.
        std::exit(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        // Bypasses app.exit, which would print its own form of message and return CLI11's error
        // codes instead of exit_usage.
        std::fprintf(stderr, "afterglow: %s (see --help)\n", e.what());
        std::exit(exit_usage);
    }
    return options;
}
