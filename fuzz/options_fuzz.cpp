// Fuzz target of the command line: the input, split at NUL bytes, is the
// argument list, read by the whole option parser with its checks. A run's
// options must hold every promise the checks make; anything else must be
// help, the version, or exit code 64 with one line.
#include <cmath>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/host.h"
#include "show/show.h"

namespace {

// Runs only on options the parser accepted, so each trap is a value or combination it must have
// refused. The first tests take values one by one, the later ones how they fit together.
void check_run(const RunOptions& o)
{
    // The range is tested as a negated conjunction, so NaN traps too. Zero is out here, though the
    // times below may be 0.
    if (o.max_seconds && !(std::isfinite(*o.max_seconds) && *o.max_seconds > 0 && *o.max_seconds <= 604800))
        __builtin_trap();
    for (double t : o.esc_at)
        if (!(std::isfinite(t) && t >= 0 && t <= 604800)) __builtin_trap();
    if (o.size && (o.size->width < 1 || o.size->width > 16384 || o.size->height < 1 || o.size->height > 16384))
        __builtin_trap();
    if (o.size && o.record.empty() && o.shots.empty() && o.headless) __builtin_trap();
    for (const ScriptedKey& k : o.key_at)
        if (!(std::isfinite(k.seconds) && k.seconds >= 0 && k.seconds <= 604800)) __builtin_trap();
    // The position has its order above the low byte and its row in it: 0x0C3F (12, 63) is the last
    // that passes, while 0x0C40 and 0x0D00 trap.
    if (o.start && ((*o.start >> 8) > 12 || (*o.start & 0xFF) > 63)) __builtin_trap();
    if (o.start_seconds && !(std::isfinite(*o.start_seconds) && *o.start_seconds >= 0 && *o.start_seconds <= 604800))
        __builtin_trap();
    if (o.volume > 100 || ((o.volume != 100 || o.fullscreen || o.loop) && o.headless)) __builtin_trap();
    if (!o.shots.empty() && o.shot_dir.empty()) __builtin_trap();
    if (o.shots.empty() && !o.shot_dir.empty()) __builtin_trap();
    for (uint16_t position : o.shots)
        if ((position & 0xFF) > 63) __builtin_trap();
    // An fps of 0 counts as not given and passes without an output file.
    if (o.fps > 1000 || (o.fps && o.record.empty() && o.wav.empty())) __builtin_trap();
    // The limit is 4194240 KB, which is 64 KB short of 4 GB, so the size in bytes still fits 32
    // bits.
    if (o.extended_memory_kb > 4u * 1024 * 1024 - 64) __builtin_trap();
    if ((!o.record.empty() || !o.wav.empty()) && !o.headless) __builtin_trap();
    if (o.silent && (o.no_sound || o.headless)) __builtin_trap();
    if (!o.record.empty() && o.codec == VideoCodec::h264 && o.size && (o.size->width % 2 || o.size->height % 2))
        __builtin_trap();
    // Every run shows something and ends.
    for (uint16_t position : o.shots)
        if (position > show_facts.end_position || (o.start && position < *o.start) || (o.end && position >= *o.end))
            __builtin_trap();
    if (o.start_seconds && *o.start_seconds > show_facts.last_frame_seconds) __builtin_trap();
    // The limit is on the same clock as the start, not a length after it: a start at 30 with a
    // limit of 30 would show nothing.
    if (o.max_seconds && *o.max_seconds <= o.start_seconds.value_or(0)) __builtin_trap();
    size_t pauses = 0;
    for (const ScriptedKey& k : o.key_at) pauses += k.key == PlayerKey::pause;
    // Pauses must pair up in a headless run: two leave it running, three would leave it paused.
    if (o.headless && pauses % 2) __builtin_trap();
    if ((!o.record.empty() || !o.wav.empty()) && o.no_sound && !o.max_seconds && o.esc_at.size() < 2) __builtin_trap();
    // Compares frame_log with record and wav, and record with wav. The pointer test skips record
    // against itself, and unset names may be equal.
    for (const std::string* a : {&o.frame_log, &o.record})
        for (const std::string* b : {&o.record, &o.wav})
            if (a != b && !a->empty() && *a == *b) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"afterglow"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // The last word has no NUL after it: "a\0b" gives two arguments, "a\0" gives "a" and an empty
    // one, and empty input gives none.
    if (size > 0) words.push_back(word);
    std::vector<const char*> argv;
    // These pointers lead into the strings of words, which must not change from here on.
    for (const std::string& w : words) argv.push_back(w.c_str());

    CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data());
    if (line.run) {
        if (line.exit_code != 0 || !line.output.empty() || !line.error.empty()) __builtin_trap();
        check_run(line.options);
    } else if (line.exit_code == exit_usage) {
        const std::string& e = line.error;
        // The prefix test comes first, so back() never sees an empty string.
        if (e.rfind("afterglow: ", 0) != 0 || e.back() != '\n' || e.find('\n') != e.size() - 1) __builtin_trap();
    } else if (line.exit_code != 0 || line.output.empty()) {
        __builtin_trap();
    }
    return 0;
}
