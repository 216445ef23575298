// The command line. With no option at all the program is exactly the show in
// its window; every option is for running it headless, logging or capturing.
// Every value is read by our own checks (no wrapping, no NaN, names only);
// an option that would do nothing, or outputs that name one file, are
// refused. Bad options end the program with one line on standard error.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>

#include "app/options.h"
#include "capture/output_files.h"
#include "show/show.h"

namespace {

// Far past any run anyone waits for, and well inside the clock's range.
constexpr double longest_seconds = 604800;
// 4 GB less 64 KB, counted in kilobytes: 4194304 - 64 = 4194240. Times 1024 that is 4294901760
// bytes, still below 2^32, and the count itself fits the uint32_t that read_values narrows it to.
constexpr uint64_t most_kilobytes = 4u * 1024 * 1024 - 64;
// An inclusive upper bound for --jobs, which its error message prints as well, so the two stay in
// step.
constexpr uint64_t most_jobs = 1024;
// The largest sound a WAV holds: its sizes are 32-bit, 36 bytes of header
// counted in, four bytes a frame at the highest rate a run writes.
constexpr double most_wav_seconds = (4294967295.0 - 36) / 4 / 48000;

// A refusal: one line naming the option.
struct Refusal {
    // Begins with the option's name and carries neither the program's name nor a line end:
    // read_command_line puts "afterglow: " before it and " (see --help)" after it.
    std::string text;
};

// Decimal digits only (no sign, no spaces, no wrapping), from `low` to `high`.
bool read_whole(std::string_view text, uint64_t low, uint64_t high, uint64_t& value)
{
    // from_chars would stop quietly at the first character that is no digit, so stray characters
    // are refused up front. Leading zeros pass: "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // A number too large for 64 bits comes back as an error rather than a wrapped value.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range is tested after `value` is written: "200" against a high of 100 returns false yet
    // leaves 200 behind. Callers may use `value` only when the result is true.
    return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

// A finite decimal number of seconds from `low` (above it when `open`) to
// longest_seconds.
bool read_seconds(const std::string& text, double low, bool open, double& value)
{
    // Digits, a point, a sign and an exponent only: no spaces, no
    // hexadecimal, no words such as nan or inf.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    // strtod sets this to the first character it did not use, which is how a half-read text is
    // told from a whole one.
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE from
    // an earlier call would refuse a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The characters allowed above can still be badly arranged: "1e" stops before the e and
    // "1.2.3" before the second point, so `end` falls short of the text's end. "1e999" overflows
    // and gives ERANGE.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    // With `low` at 0, an open range refuses 0 itself and a closed one takes it; "-1" fails both.
    // The upper limit is included, so 604800 passes.
    return (open ? value > low : value >= low) && value <= longest_seconds;
}

// Control characters inside the text are left as they are here; one_line escapes them when the
// whole error is put together.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// For messages only. The checks compare the unrounded numbers, so two times less than a
// millisecond apart can print alike and still be judged different.
std::string seconds_text(double seconds)
{
    // The longest text from a value read_seconds accepted is "604800.000 s", far short of 32
    // characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

// The common ending of the refusals in check_reach and of those about shots past the end, built
// once so that they quote the same length and last position.
const std::string show_length = "the show lasts " + seconds_text(show_facts.last_frame_seconds) + ", to order " +
                                position_text(show_facts.end_position);

// The error stays one line whatever bytes the arguments hold.
std::string one_line(const std::string& text)
{
    std::string line;
    // Read as unsigned, bytes from 0x80 up compare as 128 to 255 and pass through, so UTF-8 names
    // stay readable. As signed chars they would be negative, fall below 0x20 and be escaped.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            line += static_cast<char>(c);
        } else {
            // An escape is four characters and the terminator: a line feed becomes \x0A. The real
            // line end is added by the caller after this function, or it would be escaped too.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        }
    }
    return line;
}

// Both ends are included, as read_whole takes them.
struct Bounds {
    uint64_t low, high;
};

// Two whole numbers joined by `separator`, each within its bounds: "ORDER:ROW",
// "WIDTHxHEIGHT".
bool read_pair(const std::string& text, char separator, Bounds a, Bounds b, uint64_t& first, uint64_t& second)
{
    // The split is at the first separator. In "1:2:3" the second part is "2:3", which read_whole
    // refuses for its colon, so extra parts cannot slip through.
    size_t at = text.find(separator);
    std::string_view view(text);
    // The test for npos must come first, since `at + 1` would wrap to 0. A separator at the very
    // end, as in "6:", leaves an empty second part, which is refused. When the second number
    // fails, `first` may already be written.
    return at != std::string::npos && read_whole(view.substr(0, at), a.low, a.high, first) &&
           read_whole(view.substr(at + 1), b.low, b.high, second);
}

// Looks for an exact match, case included. `value` is untouched when the name is unknown, so
// callers can pass an option that already holds its default.
template <typename T>
bool read_name(const std::string& text, const std::map<std::string, T>& names, T& value)
{
    auto found = names.find(text);
    if (found == names.end()) return false;
    value = found->second;
    return true;
}

// A moment of the show: ORDER, ORDER:ROW or SECONDS followed by s.
void read_moment(const char* option, const std::string& text, std::optional<uint16_t>& position,
                 std::optional<double>& seconds)
{
    constexpr uint64_t last_order = show_facts.last_start_order;
    // `row` stays 0 when the text gives an order alone, so "6" and "6:0" name the same moment.
    uint64_t order = 0, row = 0;
    double value = 0;
    bool read = false;
    // The final s alone decides that this is a time. Without it "42" is order 42; with it, 42
    // seconds. A lone "s" leaves an empty number, which read_seconds refuses.
    if (!text.empty() && text.back() == 's') {
        read = read_seconds(text.substr(0, text.size() - 1), 0, false, value);
        // Set only after a good read, because a filled `seconds` also tells the last line of this
        // function that no position was given.
        if (read) seconds = value;
    } else if (text.find(':') != std::string::npos) {
        read = read_pair(text, ':', {0, last_order}, {0, 63}, order, row);
    } else {
        read = read_whole(text, 0, last_order, order);
    }
    if (!read)
        throw Refusal{std::string(option) + ": " + quoted(text) + " is not ORDER, ORDER:ROW (order 0 to " +
                      std::to_string(last_order) + ", row 0 to 63) or SECONDS followed by s (such as 42s)"};
    // The order goes in the high byte and the row in the low one: 6:32 becomes 6 * 256 + 32 =
    // 1568. Positions then compare as plain numbers in playing order. This relies on `seconds`
    // being empty on entry, so that just one of the two results is filled.
    if (!seconds) position = static_cast<uint16_t>(order << 8 | row);
}

// The raw texts of the options whose values our own checks read.
struct Texts {
    // An option that was not given leaves its text empty, but so can one given an empty value.
    // That is why read_values asks app.count rather than looking at the text.
    std::string max_seconds, extended_memory, codec, size, scale, fps, start, end, jobs, volume;
    // Already split at the commas by the delimiters set in read_command_line, one moment to an
    // entry.
    std::vector<std::string> shots, esc_at, key_at;
};

// Turns the texts into typed values and throws a Refusal at the first bad one. Options not given
// are skipped, which keeps the defaults in RunOptions. Each value is checked alone here; how
// values fit together is left to check_combinations and the checks it calls.
void read_values(const Texts& t, const CLI::App& app, RunOptions& options)
{
    double seconds = 0;
    if (app.count("--max-seconds")) {
        // Open at 0: a run of no length is refused here, so check_reach can treat a missing start
        // as 0 without refusing a valid limit.
        if (!read_seconds(t.max_seconds, 0, true, seconds))
            throw Refusal{"--max-seconds: " + quoted(t.max_seconds) +
                          " is not a number of seconds above 0 and at most 604800"};
        options.max_seconds = seconds;
    }
    // No count is needed for the lists: one that was not given is empty and the loop does nothing.
    // Entries keep the order in which they were typed and are not sorted.
    for (const std::string& text : t.esc_at) {
        if (!read_seconds(text, 0, false, seconds))
            throw Refusal{"--esc-at: " + quoted(text) + " is not a number of seconds from 0 to 604800"};
        options.esc_at.push_back(seconds);
    }
    const std::map<std::string, PlayerKey> key_names{{"space", PlayerKey::pause},   {"plus", PlayerKey::louder},
                                                     {"minus", PlayerKey::quieter}, {"m", PlayerKey::mute},
                                                     {"left", PlayerKey::previous}, {"right", PlayerKey::next}};
    // For example "space:12.5" splits into the name "space", giving PlayerKey::pause, and 12.5
    // seconds.
    for (const std::string& text : t.key_at) {
        size_t at = text.find(':');
        PlayerKey key{};
        // The colon is tested first because the second substr would otherwise start at npos + 1,
        // which wraps to 0. The time is read last, so `seconds` is good when the entry is stored.
        if (at == std::string::npos || !read_name(text.substr(0, at), key_names, key) ||
            !read_seconds(text.substr(at + 1), 0, false, seconds))
            throw Refusal{
                "--key-at: " + quoted(text) +
                " is not KEY:SECONDS with KEY space, plus, minus, m, left or right and seconds from 0 to 604800"};
        options.key_at.push_back({key, seconds});
    }
    uint64_t whole = 0;
    // Either the position or the time is filled, never both. The later checks depend on this to
    // tell which kind of moment was asked for.
    if (app.count("--start")) read_moment("--start", t.start, options.start, options.start_seconds);
    if (app.count("--end")) read_moment("--end", t.end, options.end, options.end_seconds);
    if (app.count("--jobs")) {
        if (!read_whole(t.jobs, 1, most_jobs, whole))
            throw Refusal{"--jobs: " + quoted(t.jobs) + " is not a whole number of processes from 1 to " +
                          std::to_string(most_jobs)};
        options.jobs = static_cast<uint32_t>(whole);
    }
    if (app.count("--volume")) {
        if (!read_whole(t.volume, 0, 100, whole))
            throw Refusal{"--volume: " + quoted(t.volume) + " is not a whole number of percent from 0 to 100"};
        options.volume = static_cast<uint32_t>(whole);
    }
    if (app.count("--extended-memory")) {
        if (!read_whole(t.extended_memory, 0, most_kilobytes, whole))
            throw Refusal{"--extended-memory: " + quoted(t.extended_memory) +
                          " is not a whole number of kilobytes from 0 to " + std::to_string(most_kilobytes)};
        // The narrowing cannot lose anything, since read_whole has already held the number to
        // most_kilobytes.
        options.extended_memory_kb = static_cast<uint32_t>(whole);
    }
    if (app.count("--fps")) {
        if (!read_whole(t.fps, 1, 1000, whole))
            throw Refusal{"--fps: " + quoted(t.fps) + " is not a whole number of frames a second from 1 to 1000"};
        options.fps = static_cast<uint32_t>(whole);
    }
    // read_name writes straight into options.codec, so the default stands when the option is
    // absent. The count guards against looking up an empty text and refusing it.
    if (app.count("--codec") &&
        !read_name(t.codec,
                   std::map<std::string, VideoCodec>{
                       {"ffv1", VideoCodec::ffv1}, {"h264", VideoCodec::h264}, {"vp9", VideoCodec::vp9}},
                   options.codec))
        throw Refusal{"--codec: " + quoted(t.codec) + " is not ffv1, h264 or vp9"};
    if (app.count("--scale") &&
        !read_name(t.scale, std::map<std::string, ScaleMode>{{"integer", ScaleMode::integer}, {"fit", ScaleMode::fit}},
                   options.scale))
        throw Refusal{"--scale: " + quoted(t.scale) + " is not integer or fit"};
    uint64_t first = 0, second = 0;
    // Orders up to 255 are taken here because that is what the high byte holds. Whether the show
    // gets that far is judged by check_reach, which can then say where the show ends.
    for (const std::string& text : t.shots) {
        if (!read_pair(text, ':', {0, 255}, {0, 63}, first, second))
            throw Refusal{"--shots: " + quoted(text) + " is not ORDER:ROW with order 0 to 255 and row 0 to 63"};
        options.shots.push_back(static_cast<uint16_t>(first << 8 | second));
    }
    if (app.count("--size")) {
        if (!read_pair(t.size, 'x', {1, 16384}, {1, 16384}, first, second))
            throw Refusal{"--size: " + quoted(t.size) + " is not WIDTHxHEIGHT with each from 1 to 16384"};
        // One option sets two things: the size of the video and shots, and the size of the window.
        // Both stay unset when it is not given, and each user then has its own default.
        options.size = options.window_size = FrameSize{static_cast<int>(first), static_cast<int>(second)};
    }
}

// Every moment named must be one the run shows: within the show, after the
// start and before the end. A position against a time is compared only
// once the run reaches them.
void check_reach(const RunOptions& options)
{
    // A start exactly at the last frame's time is allowed; only a later one is refused.
    if (options.start_seconds && *options.start_seconds > show_facts.last_frame_seconds)
        throw Refusal{"--start: " + seconds_text(*options.start_seconds) +
                      " is past the end of the show: " + show_length};
    // Also 0 when the start is a position. Since --max-seconds is above 0, the next test then
    // passes, and the comparison with the order's start time below takes over.
    double from = options.start_seconds.value_or(0);
    // The limit counts from the beginning of the show and not from --start: "--start 42s
    // --max-seconds 42" ends where it begins and is refused, while a limit of 50 leaves 8 seconds.
    if (options.max_seconds && *options.max_seconds <= from)
        throw Refusal{"--max-seconds: the run ends at " + seconds_text(*options.max_seconds) +
                      " of show, before --start at " + seconds_text(from) + ": it would show nothing"};
    // A position against a time: the order a position is in begins at a
    // known time, and a run that ends by then never shows it. (A row's own
    // time is known only as the run gets there.)
    auto begins = [](uint16_t position) { return show_facts.order_start_seconds(position >> 8); };
    // Only the order counts here. A start at 6:32 is compared with the time order 6 begins, so a
    // run that ends between that time and row 32 is not caught by this test.
    if (options.start && options.max_seconds && *options.max_seconds <= begins(*options.start))
        throw Refusal{"--max-seconds: the run ends at " + seconds_text(*options.max_seconds) +
                      " of show, before --start " + position_text(*options.start) + ", whose order begins at " +
                      seconds_text(begins(*options.start)) + ": it would show nothing; " + show_length};
    if (options.start && options.end_seconds && *options.end_seconds <= begins(*options.start))
        throw Refusal{"--end: " + seconds_text(*options.end_seconds) + " comes before --start " +
                      position_text(*options.start) + ", whose order begins at " +
                      seconds_text(begins(*options.start)) + ": the part would hold no frame; " + show_length};
    // Each shot is tested against every limit that was given, since a picture that could not be
    // taken would otherwise go unnoticed until the run was over.
    for (uint16_t shot : options.shots) {
        std::string name = "--shots: " + position_text(shot);
        if (shot > show_facts.end_position) throw Refusal{name + " is past the end of the show: " + show_length};
        // The two limits are independent and either may be missing. Equal times are refused,
        // because a run that ends as the order begins has shown none of it.
        for (const std::optional<double>& ends : {options.max_seconds, options.end_seconds})
            if (ends && *ends <= begins(shot))
                throw Refusal{name + " is in an order that begins at " + seconds_text(begins(shot)) +
                              ", after the run ends at " + seconds_text(*ends) + ": the run never shows it"};
        // Comparing the packed numbers compares the order first and then the row: 5:63 is 1343 and
        // 6:0 is 1536. A shot exactly at the start is kept.
        if (options.start && shot < *options.start)
            throw Refusal{name + " comes before --start " + position_text(*options.start) + ": the run never shows it"};
        // The end is excluded from the run: with "--end 7" the last shot allowed is 6:63, and 7:0
        // is refused.
        if (options.end && shot >= *options.end)
            throw Refusal{name + " is not before --end " + position_text(*options.end) + ": the run never shows it"};
    }
}

// A run with no one at the keyboard must end by itself.
void check_ends(const RunOptions& options)
{
    // --record and --wav are tested by themselves because read_command_line turns on `headless`
    // for them only after the checks have passed.
    bool unattended = options.headless || !options.record.empty() || !options.wav.empty();
    if (!unattended) return;
    // Space toggles, so only the parity matters: two presses pause and resume, while one or three
    // leave the run paused. The times of the presses play no part.
    size_t pauses = std::count_if(options.key_at.begin(), options.key_at.end(),
                                  [](const ScriptedKey& k) { return k.key == PlayerKey::pause; });
    if (pauses % 2)
        throw Refusal{
            "--key-at: the last space leaves the run paused, and a run without a window never ends paused: "
            "press space again to go on"};
    // Two presses of Esc: the finale, then the end of its hold. (A headless
    // run that writes no sound may run until a signal ends it.)
    bool sound_file = !options.record.empty() || !options.wav.empty();
    // Either a time limit or two presses of Esc is enough to bound the file. One press is not, as
    // it only brings on the finale.
    if (options.no_sound && sound_file && !options.max_seconds && options.esc_at.size() < 2)
        throw Refusal{
            "--no-sound with --record or --wav needs --max-seconds: without a sound card the tune never "
            "moves, the show never ends and the sound would grow for ever"};
    // The limit works out at about 22369.6 seconds, a little over six hours, well below the 604800
    // that read_seconds accepts, so it needs a test of its own.
    if (options.no_sound && sound_file && options.max_seconds && *options.max_seconds > most_wav_seconds)
        throw Refusal{"--max-seconds: " + seconds_text(*options.max_seconds) +
                      " of sound does not fit in a WAV, which holds at most " + seconds_text(most_wav_seconds)};
}

// Options that only mean something beside others.
void check_combinations(const CLI::App& app, const RunOptions& options)
{
    // An empty name means "not given" throughout these checks. That holds because check_given has
    // already refused names given as empty.
    bool record = !options.record.empty(), wav = !options.wav.empty(), shots = !options.shots.empty();
    if (shots && options.shot_dir.empty()) throw Refusal{"--shots needs --shot-dir: where the pictures go"};
    if (app.count("--shot-dir") && !shots) throw Refusal{"--shot-dir needs --shots: it holds only those pictures"};
    // The count is used for options with a default, here and below: options.codec holds ffv1
    // whether or not the user typed it, so the value alone cannot show that the option was given.
    if (app.count("--codec") && !record) throw Refusal{"--codec needs --record"};
    if (app.count("--fps") && !record && !wav) throw Refusal{"--fps needs --record or --wav"};
    if (app.count("--size") && !record && !shots && options.headless)
        throw Refusal{"--size needs --record, --shots or the window: it sizes the video, the shots and the window"};
    if (app.count("--scale") && !record && !shots)
        throw Refusal{"--scale needs --record or --shots: it lays out the video and the shots"};
    // 4:2:0 colour comes in pairs of pixels both ways.
    if (record && options.codec != VideoCodec::ffv1 && options.size &&
        (options.size->width % 2 || options.size->height % 2))
        throw Refusal{"--size: h264 and vp9 need an even width and height"};
    // The share file keeps each pixel a square block of even side, so that
    // each pair of chroma samples lies inside one pixel.
    if (record && options.codec == VideoCodec::h264 && options.size &&
        (options.size->width % 640 || options.size->width * 5 != options.size->height * 8))
        throw Refusal{"--size: h264 records the screen at an even whole scale: 640x400, 1280x800, 1920x1200, ..."};
    if (record && options.codec == VideoCodec::h264 && app.count("--scale"))
        throw Refusal{"--scale does nothing with h264: its picture is the whole screen at an even whole scale"};
    if (options.silent && options.no_sound) throw Refusal{"--silent and --no-sound ask for different shows: give one"};
    // True only for a run that plays aloud: in the window, writing no capture, and with neither of
    // the two options that turn the device off. Volume has no effect in any other run.
    bool device = !options.headless && !record && !wav && !options.no_sound && !options.silent;
    if (app.count("--volume") && !device)
        throw Refusal{
            "--volume needs the window with its audio device: --headless, --record, --wav, --silent and "
            "--no-sound play nothing aloud"};
    if (options.fullscreen && (options.headless || record || wav)) throw Refusal{"--fullscreen needs the window"};
    // Only the two keys that move through the show matter here; pause, volume and mute remain
    // allowed in a capture.
    bool seeks = std::any_of(options.key_at.begin(), options.key_at.end(), [](const ScriptedKey& k) {
        return k.key == PlayerKey::previous || k.key == PlayerKey::next;
    });
    if (seeks && (record || wav))
        throw Refusal{
            "--key-at: left and right cannot be given with --record or --wav: a capture is of the whole show"};
    if (options.loop && (options.headless || record || wav))
        throw Refusal{"--loop needs the window: a headless run, a record and a WAV are of the show once"};
    if ((options.start || options.start_seconds) && options.no_sound)
        throw Refusal{"--start does nothing with --no-sound: without a sound card the tune never moves"};
    // Covers both forms of --end, since read_moment fills one or the other.
    bool ends = options.end || options.end_seconds;
    if (ends && options.no_sound)
        throw Refusal{"--end does nothing with --no-sound: without a sound card the tune never moves"};
    if (ends && !options.headless && !record && !wav)
        throw Refusal{"--end needs --record, --wav or --headless: the window plays the show on to its end"};
    // Moments of one kind are compared here; a position against a time
    // only once the run reaches them.
    bool before_start =
        (options.end && *options.end <= options.start.value_or(0) && !options.start_seconds) ||
        (options.end_seconds && *options.end_seconds <= options.start_seconds.value_or(0) && !options.start);
    // With "--start 6 --end 6:0" both are 1536, so the part would be empty and is refused. With no
    // start the comparison is against 0, which refuses "--end 0" and "--end 0s". The message names
    // whichever start applied.
    if (before_start)
        throw Refusal{"--end must come after " +
                      std::string(options.start || options.start_seconds ? "--start" : "the show's start") +
                      ": the part would hold no frame"};
    if (app.count("--jobs") && (!record || options.codec == VideoCodec::vp9))
        throw Refusal{"--jobs needs --record with ffv1 or h264: only those records are encoded in parts"};
    if (options.silent && (options.headless || record || wav))
        throw Refusal{"--silent does nothing with --headless, --record or --wav: they never open an audio device"};
    // These come last so that options which do not belong together are reported as such, before
    // any complaint about their times.
    check_reach(options);
    check_ends(options);
}

// Each option once (the lists may come in pieces), and every name a name.
void check_given(const CLI::App& app, const RunOptions& options)
{
    // The parser is told to accept repeats and keep the last one, but its counts still hold every
    // occurrence, and that is what makes a repeat visible here.
    for (const CLI::Option* option : app.get_options()) {
        std::string name = option->get_name();
        size_t count = option->count();
        // For these the count is the number of entries, so "--shots 6:0,7:0" counts 2 although it
        // was typed once. They must be left out of the test.
        bool list = name == "--shots" || name == "--esc-at" || name == "--key-at";
        if (count > 1 && !list)
            throw Refusal{name + " is given " + (count == 2 ? std::string("twice") : std::to_string(count) + " times") +
                          ": give it once"};
    }
    // Pointers into `options`, so the loop sees the parsed names without copying them. A new
    // option that names an output belongs in this list.
    const std::pair<const char*, const std::string*> names[] = {{"--frame-log", &options.frame_log},
                                                                {"--frames", &options.frames_dir},
                                                                {"--shot-dir", &options.shot_dir},
                                                                {"--record", &options.record},
                                                                {"--wav", &options.wav}};
    // Without this an empty name would look the same as no option: a run given an empty --record
    // would pass the later checks as a plain window run.
    for (const auto& [name, value] : names)
        if (app.count(name) && value->empty()) throw Refusal{std::string(name) + ": the name is empty"};
}

// No output may overwrite another.
void check_outputs(const RunOptions& options)
{
    using Output = std::pair<const char*, const std::string*>;
    // Only the options that write a single file. The two that fill a folder are compared with
    // these further down.
    const Output outputs[] = {
        {"--frame-log", &options.frame_log}, {"--record", &options.record}, {"--wav", &options.wav}};
    // Starting `j` after `i` visits each pair once and never compares a file with itself. The
    // later of the two in the list is the one the error blames.
    for (size_t i = 0; i < std::size(outputs); ++i)
        for (size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[i].second->empty() && !outputs[j].second->empty() &&
                same_output_file(*outputs[i].second, *outputs[j].second))
                throw Refusal{std::string(outputs[j].first) + " names the same file as " + outputs[i].first};
    // The folders' files: every frame's NNNNNN.png, each shot's oOOrRR.png.
    auto shot_name = [&options](const std::string& name) {
        // Builds the name each requested shot will get and compares it, so only names this run
        // will really write count as taken: with "--shots 6:32" that is o06r32.png alone.
        for (uint16_t shot : options.shots) {
            char file[32];
            // Two digits are a minimum, not a limit: order 6 gives "06", while order 120 gives
            // "120".
            std::snprintf(file, sizeof file, "o%02ur%02u.png", shot >> 8, shot & 0xFF);
            if (name == file) return true;
        }
        return false;
    };
    using Folder = std::tuple<const char*, const std::string*, std::function<bool(const std::string&)>>;
    // The third member answers whether the folder will hold a file of a given name. It is a
    // std::function because one is a plain function and the other a lambda that captures
    // `options`.
    const Folder folders[] = {{"--frames", &options.frames_dir, is_frame_file_name},
                              {"--shot-dir", &options.shot_dir, shot_name}};
    for (const auto& [folder_option, folder, holds] : folders) {
        if (folder->empty()) continue;
        for (const Output& output : outputs) {
            const std::string& file = *output.second;
            if (file.empty()) continue;
            // Catches a file option that names the folder itself; the test further down is for a
            // file inside the folder.
            if (same_output_file(file, *folder))
                throw Refusal{std::string(folder_option) + " names the same file as " + output.first};
            std::filesystem::path target = output_target(file);
            // A bare name such as "show.png" has an empty parent path. It stands for the working
            // folder, so "." is put in its place to have something to compare.
            std::string parent = target.parent_path().empty() ? "." : target.parent_path().string();
            // Both halves must match: "--wav shots/o06r32.png" beside "--shot-dir shots --shots
            // 6:32" is refused, while another name in the same folder is fine. The name test is
            // first, which spares the folder comparison for most files.
            if (holds(target.filename().string()) && same_output_file(parent, *folder))
                throw Refusal{std::string(output.first) + " names a file the " + folder_option + " folder " +
                              quoted(*folder) + " will hold"};
        }
    }
}

// Printed by --help below the list of options. It is plain text tied to nothing in the code, so a
// change to a key, a default step or an exit code has to be made here by hand as well.
const char* const help_footer = R"(Keys:
  Esc                    end the main part and start the finale; in the finale's hold, end the show
  Space, Pause           pause and resume picture and sound together
  +, -, keypad + and -   volume up and down by 10 percent
  M                      mute and unmute
  Left, Page Up          go to the start of the previous order
  Right, Page Down       go to the start of the next order
  F11, Alt+Enter         fullscreen on and off
  F12                    save the screen as a PNG in the working folder
  O                      show the position (again: keep it up)
  ?, F1                  show and hide a card of every key
  q, Ctrl+Q              end the show at once
  a double click         fullscreen on and off
  the mouse wheel        volume up and down by 10 percent a step
  closing the window     end the show at once

Examples:
  afterglow                          play the show in a window
  afterglow --record show.mkv        capture it as a video with its sound
  afterglow --start 6                start at order 6 (--start 6:32 at its row 32, --start 42s at 42 s)
  afterglow --record o6.mkv --start 6 --end 7   record order 6 alone

Exit codes:
  0   the show ended normally (by itself, Esc, closing the window, --max-seconds or a signal)
  1   memory error at start-up            2   not enough extended memory
  3   protection fault                    4   division by zero
  5   memory control blocks corrupted     6   memory allocation error
  7   the built-in data is damaged        64  a bad command line
  69  no display, or an output or device the run needs is missing or failing
  75  a record or WAV stopped by a signal: what was made is kept as NAME.stopped.EXT
  141 (killed by SIGPIPE) the reader of the frame log went away)";

}  // namespace

// Declares the options to CLI11, then parses and runs the checks inside one try block, each step
// relying on the ones before it. Whatever stops it arrives as an exception and becomes an output
// or error text in the result, so nothing is printed and the process does not end here.
CommandLine read_command_line(int argc, const char* const* argv)
{
    // Starts as "do not run, exit code 0", which is already right for help and version; they only
    // have to add their output.
    CommandLine line;
    // A reference into the result: the parser writes flags and file names directly into `line`,
    // with no copying at the end.
    RunOptions& options = line.options;
    CLI::App app{"afterglow: a real-time audiovisual show in 320 x 200 x 256 colours", "afterglow"};
    app.set_version_flag("--version", std::string("afterglow ") + AFTERGLOW_VERSION);

    // The parser keeps references to these members and fills them during parse, so `t` has to live
    // until then.
    Texts t;
    // An option given twice is refused by check_given, which names it.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // From here on, flags and file names are bound to `options` itself, while values with a range
    // or a fixed set of words go to `t` as text. Binding those to numbers would let CLI11 convert
    // them by its own rules before read_values saw them.
    app.add_flag("--headless", options.headless, "Run with no window and no audio device, on a virtual clock");
    app.add_option("--max-seconds", t.max_seconds, "End the run after this many seconds of show time");
    app.add_option("--frame-log", options.frame_log, "Write one line per presented frame to FILE");
    app.add_option("--frames", options.frames_dir, "Write every presented frame as a PNG into DIR");
    // The delimiter splits "6:0,7:32" into two entries, and TakeAll overrides the TakeLast default
    // set above, which would keep just the last of them.
    app.add_option("--shots", t.shots, "Music positions ORDER:ROW to capture, comma separated")
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--shot-dir", options.shot_dir, "Directory for the --shots PNGs");
    app.add_option("--esc-at", t.esc_at, "Press Esc at these show times in seconds, comma separated")
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option(
           "--key-at", t.key_at,
           "Press player keys at these run times, KEY:SECONDS comma separated (space, plus, minus, m, left, right)")
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--start", t.start, "Start at ORDER, ORDER:ROW or SECONDS followed by s (such as 42s)");
    app.add_option("--end", t.end,
                   "End a --record or --wav (or a headless run) just before ORDER, ORDER:ROW or SECONDS followed by s");
    app.add_option("--volume", t.volume, "Volume of the sound in percent, 0 to 100 (default 100)");
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
    app.add_flag("--loop", options.loop, "Play the show again from the start each time it ends by itself");
    app.add_flag("--no-sound", options.no_sound, "Open no audio device: the show runs as without a sound card");
    app.add_flag("--silent", options.silent, "Play the whole show without sound: the tune runs on the clock, unheard");
    app.add_flag("--reduce-flashing", options.reduce_flashing,
                 "Ease the show's flashing (for viewers sensitive to it): pictures stay up between beats, no cuts "
                 "to black, shapes and fades ease");
    app.add_option("--extended-memory", t.extended_memory,
                   "Kilobytes of extended memory the machine offers (default 16384)");
    // The parser only stores the name; the switch to headless that the help text promises is made
    // after the checks below.
    app.add_option("--record", options.record,
                   "Run headless and write a video of every retrace with the tune to FILE (through ffmpeg)");
    app.add_option("--codec", t.codec, "Video codec of --record: ffv1 (lossless, default), h264 (.mp4) or vp9 (.webm)");
    app.add_option("--size", t.size,
                   "WIDTHxHEIGHT of the video (default 1600x1200, h264 1280x800), of the shots (default 320x200) and "
                   "of the window");
    app.add_option(
        "--scale", t.scale,
        "integer (default): 320 x 240 times the largest whole number that fits; fit: the largest 4:3 picture");
    app.add_option("--fps", t.fps,
                   "Video frames a second, each the screen shown at its instant (default: every retrace)");
    app.add_option("--jobs", t.jobs,
                   "Processes that encode the ffv1 or h264 record in parts at once (default: one per core)");
    app.add_option("--wav", options.wav, "Run headless and write the tune as heard, 16-bit stereo, to FILE");

    app.footer(help_footer);

    try {
        app.parse(argc, argv);
        // Comes before the values are read, so a repeated option is reported as repeated and not
        // for whatever its last value happened to be.
        check_given(app, options);
        // Has to precede the two checks below, which read the typed values it stores.
        read_values(t, app, options);
        check_combinations(app, options);
        check_outputs(options);
        // Done after the checks, which take `headless` to mean that the user asked for it and test
        // the record and the WAV separately.
        if (!options.record.empty() || !options.wav.empty()) options.headless = true;
        // Set last, so that an exception from any step above leaves it false and the half-filled
        // options are not taken for a run.
        line.run = true;
    } catch (const CLI::CallForHelp&) {
        // In CLI11 the help and version exceptions derive from ParseError, so their handlers must
        // stand before that one; otherwise asking for help would be reported as a bad command
        // line.
        line.output = app.help();
    } catch (const CLI::CallForVersion& e) {
        line.output = std::string(e.what()) + "\n";
    } catch (const CLI::ParseError& e) {
        line.exit_code = exit_usage;
        // The parser's message can quote the user's arguments, so it is escaped as well. The line
        // end is added outside one_line to stay a real one.
        line.error = one_line(std::string("afterglow: ") + e.what() + " (see --help)") + "\n";
    } catch (const Refusal& r) {
        line.exit_code = exit_usage;
        // parse_options takes "afterglow: " off the front and the line end off the back before it
        // passes the message on, so the shape of this line and the one above must stay in step
        // with it.
        line.error = one_line("afterglow: " + r.text + " (see --help)") + "\n";
    }
    // The options are meaningful only when `run` is true; after a refusal they may be filled in
    // part.
    return line;
}
