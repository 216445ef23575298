// The command line. With no option at all the program is exactly the show in
// its window; every option is for running it headless, logging or capturing.
// Bad options end the program with one line on standard error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"

namespace {

// "ORDER:ROW" with decimal numbers, order 0..255 and row 0..63.
bool parse_position(const std::string& text, uint16_t& position)
{
    unsigned order = 0, row = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u:%u%c", &order, &row, &tail) != 2 || order > 255 || row > 63) return false;
    position = static_cast<uint16_t>(order << 8 | row);
    return true;
}

}  // namespace

HostOptions parse_options(int argc, char** argv)
{
    HostOptions options;
    CLI::App app{"afterglow: a real-time audiovisual show in 320 x 200 x 256 colours", "afterglow"};
    app.set_version_flag("--version", std::string("afterglow ") + AFTERGLOW_VERSION);

    std::vector<std::string> shots;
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
    app.add_option("--extended-memory", options.extended_memory_kb,
                   "Kilobytes of extended memory the machine offers (default 16384)")
        ->check(CLI::Range(0u, 4u * 1024 * 1024 - 64));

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
    } catch (const CLI::CallForHelp& e) {
        std::exit(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        std::exit(app.exit(e));
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "afterglow: %s (see --help)\n", e.what());
        std::exit(exit_usage);
    }
    return options;
}
