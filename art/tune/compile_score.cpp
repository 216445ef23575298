// Compiles the score notation into patterns: lanes of one token per row,
// phrases with transposition, repeat groups, tiling of short lanes and echo
// lanes. Reads the score text and the instrument names; writes patterns.
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

#include "score.h"

namespace tune {

namespace {

// Turns score text into patterns of 64-row lanes. compile_score reads line by line, storing
// phrases and lane names here and gathering the current pattern's tokens unexpanded. When the next
// pattern head or the end of the text comes, finish_pattern sends each lane through expand,
// lane_cells and cell, then derives the echo lanes and copies everything into the pattern. The
// lanes must be declared before the first pattern, which sizes its lists from them. A phrase need
// only be defined before its pattern is finished, and any error ends the compilation with an
// exception.
struct Compiler {
    // These two are references to the caller's lists, so a Compiler must not outlive them.
    const std::vector<std::string>& names;
    const std::vector<int>& defaults;
    std::map<std::string, std::vector<std::string>> phrases;
    std::vector<std::string> lane_names;
    std::vector<int> lane_instruments;
    int line_number = 0;

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("score line " + std::to_string(line_number) + ": " + what);
    }

    int instrument(const std::string& name) const
    {
        // Numbers start at 1 because a cell uses sample 0 for "no sample given"; lookups in
        // `defaults` subtract the 1 again.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return static_cast<int>(i) + 1;
        }
        fail("unknown instrument '" + name + "'");
    }

    int lane(const std::string& name) const
    {
        for (size_t i = 0; i < lane_names.size(); ++i) {
            if (lane_names[i] == name) return static_cast<int>(i);
        }
        fail("unknown lane '" + name + "'");
    }

    static std::vector<std::string> split(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string word;
        while (in >> word) out.push_back(word);
        return out;
    }

    // Parses "C-2", "F#1": note index 0..35, or -1 if the text is no note.
    static int parse_note(const std::string& t)
    {
        static const char* const letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
        if (t.size() != 3 || !std::isdigit(static_cast<unsigned char>(t[2]))) return -1;
        for (int n = 0; n < 12; ++n) {
            // Each name takes two characters of the table, with sharps but no flats. "F#2" matches
            // at n = 6 and gives 6 + 12 = 18.
            if (t[0] == letters[2 * n] && t[1] == letters[2 * n + 1]) return n + 12 * (t[2] - '1');
        }
        return -1;
    }

    // The inverse of parse_note: 18 gives back "F#2". The note must not be negative.
    static std::string note_name(int note)
    {
        static const char* const letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
        std::string s(letters + 2 * (note % 12), 2);
        return s + static_cast<char>('1' + note / 12);
    }

    // Expands phrases (with transposition) and repeat groups into row tokens
    // and standalone instrument switches.
    void expand(const std::vector<std::string>& in, size_t& pos, std::vector<std::string>& out, int transpose,
                bool in_group, int depth)
    {
        // Groups and phrases both add a level, so this also stops a phrase that refers to itself,
        // directly or through others.
        if (depth > 16) fail("phrases nest too deep");
        while (pos < in.size()) {
            const std::string& t = in[pos++];
            // Bar lines are there for the reader only and take no row.
            if (t == "|") continue;
            if (t == "[") {
                std::vector<std::string> group;
                // The group is expanded once, with the transposition already applied, and then
                // copied. The inner call returns with pos on the closing token.
                expand(in, pos, group, transpose, true, depth + 1);
                if (pos >= in.size()) fail("'[' without ']N'");
                const std::string& close = in[pos++];
                // A bare "]" means once and "]4" four times. Text that is no number reads as 0 and
                // is refused below.
                int times = close.size() > 1 ? std::atoi(close.c_str() + 1) : 1;
                if (close[0] != ']' || times < 1) fail("bad repeat '" + close + "'");
                for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
                continue;
            }
            if (t[0] == ']') {
                if (!in_group) fail("']' without '['");
                // Steps back so that the caller, which opened the group, can read the repeat count
                // from this token.
                --pos;
                return;
            }
            if (t[0] == '$') {
                // The first + or - after the $ ends the name: "$riff+5" is phrase "riff" raised by
                // 5 semitones. A phrase whose name holds either sign could not be reached this
                // way.
                size_t sign = t.find_first_of("+-", 1);
                std::string name = t.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
                int shift = sign == std::string::npos ? 0 : std::atoi(t.c_str() + sign);
                auto it = phrases.find(name);
                if (it == phrases.end()) fail("unknown phrase '" + name + "'");
                size_t inner = 0;
                // Shifts add up through nested phrases: +5 outside and -12 inside make -7. Passing
                // false for the group means a "]" must stand in the same phrase as its "[".
                expand(it->second, inner, out, transpose + shift, false, depth + 1);
                continue;
            }
            out.push_back(transpose ? transposed(t, transpose) : t);
        }
        if (in_group) fail("'[' without ']N'");
    }

    std::string transposed(const std::string& t, int shift) const
    {
        int note = parse_note(t.substr(0, 3));
        // Rests, "x", volume settings and instrument switches are no notes and pass through
        // unchanged.
        if (t.size() < 3 || note < 0) return t;
        int moved = note + shift;
        // A note is never wrapped or clipped: "A-3" is 33, so a shift of +5 would give 38 and
        // fails.
        if (moved < 0 || moved > 35) fail("transposing " + t + " leaves the three octaves");
        // Whatever follows the three note characters, such as an instrument or effect suffix, is
        // kept.
        return note_name(moved) + t.substr(3);
    }

    static int hex_digit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // One row token to a cell; `current` is the lane's instrument, updated by
    // an @name suffix.
    Cell cell(const std::string& token, int& current) const
    {
        std::string t = token;
        Cell c;
        // The suffixes come off from the right, effect first and then instrument, so a token must
        // be written in the order note, @name, ~effect. "C-2~A04" gives effect 10, param 4 and
        // note 12.
        size_t fx = t.find('~');
        if (fx != std::string::npos) {
            std::string e = t.substr(fx + 1);
            if (e.size() != 3 || hex_digit(e[0]) < 0 || hex_digit(e[1]) < 0 || hex_digit(e[2]) < 0) {
                fail("bad effect in '" + token + "'");
            }
            c.effect = hex_digit(e[0]);
            c.param = hex_digit(e[1]) * 16 + hex_digit(e[2]);
            t = t.substr(0, fx);
        }
        size_t at = t.find('@');
        if (at != std::string::npos) {
            // Written through the reference, so later rows of the lane keep this instrument.
            current = instrument(t.substr(at + 1));
            t = t.substr(0, at);
        }
        // The text is empty when the token was only an effect, which yields a cell without a note.
        if (t == "." || t.empty()) {
            if (at != std::string::npos) fail("instrument without a note in '" + token + "'");
            return c;
        }
        if (t == "=") {
            // A rest is written as a set-volume effect of 0, the same form the lane volume and the
            // echoes use.
            c.effect = 0xC;
            c.param = 0;
            return c;
        }
        // A trailing ^ leaves the sample number out: the channel plays its
        // sample again at the volume it has, as a retrigger row needs.
        bool keeps_volume = t.size() > 1 && t.back() == '^';
        if (keeps_volume) t.pop_back();
        c.sample = keeps_volume ? 0 : current;
        // "x" plays the instrument's default note, so `defaults` needs an entry for each
        // instrument used this way. The lookup goes by `current`, which still names the instrument
        // when a ^ has left the sample at 0.
        c.note = t == "x" ? defaults[current - 1] : parse_note(t);
        if (c.note < 0) fail("bad token '" + token + "'");
        return c;
    }

    // Turns expanded tokens into 64 cells, tiling a lane shorter than 64.
    // A standalone vNN (hex) gives every later note of the lane without an
    // effect of its own that volume.
    std::vector<Cell> lane_cells(const std::vector<std::string>& tokens, int& current) const
    {
        std::vector<Cell> rows;
        // -1 means no lane volume has been set yet; 0 is a valid volume.
        int volume = -1;
        for (const std::string& t : tokens) {
            // A switch standing alone adds no row. One with an effect attached goes on to cell,
            // which refuses it for want of a note.
            if (t[0] == '@' && t.find('~') == std::string::npos) {
                current = instrument(t.substr(1));
                continue;
            }
            if (t[0] == 'v' && t.size() == 3 && hex_digit(t[1]) >= 0 && hex_digit(t[2]) >= 0) {
                // The digits are hexadecimal: v20 is 32, and v40 is 64, the loudest accepted.
                volume = hex_digit(t[1]) * 16 + hex_digit(t[2]);
                if (volume > 64) fail("volume above 40 in '" + t + "'");
                continue;
            }
            Cell c = cell(t, current);
            // A note's own effect wins over the lane volume, as a cell has room for only one
            // effect.
            if (volume >= 0 && c.note != no_note && c.effect == 0 && c.param == 0) {
                c.effect = 0xC;
                c.param = volume;
            }
            rows.push_back(c);
        }
        // Only row tokens count here: 16 rows are repeated four times, while 48 are refused. The
        // test for an empty list comes first, as the remainder by zero is undefined.
        if (rows.empty() || row_count % rows.size() != 0) {
            fail("lane of " + std::to_string(rows.size()) + " rows does not tile 64");
        }
        // Finished cells are copied, so each repeat starts with the instrument and volume of the
        // first pass, not with those in force at its end.
        std::vector<Cell> full;
        while (full.size() < static_cast<size_t>(row_count)) full.insert(full.end(), rows.begin(), rows.end());
        return full;
    }
};

}  // namespace

std::vector<Pattern> compile_score(const std::string& text, const std::vector<std::string>& instrument_names,
                                   const std::vector<int>& default_notes)
{
    // The values go by position, so they must follow the order in which the members are declared.
    Compiler c{instrument_names, default_notes, {}, {}, {}, 0};
    std::map<int, Pattern> patterns;
    // Points into the map above. A std::map does not move its elements when others are added, so
    // the pointer stays valid.
    Pattern* current = nullptr;
    // A lane may be written over several lines; they are joined before compiling.
    std::vector<std::vector<std::string>> pending;
    std::vector<int> pending_line;
    std::vector<std::vector<std::string>> echoes;
    std::vector<int> echo_line;

    auto finish_pattern = [&]() {
        // Nothing is open yet when the first pattern head arrives.
        if (!current) return;
        std::vector<std::vector<Cell>> lanes(c.lane_names.size());
        for (size_t l = 0; l < pending.size(); ++l) {
            if (pending[l].empty()) continue;
            c.line_number = pending_line[l];
            std::vector<std::string> tokens;
            size_t pos = 0;
            c.expand(pending[l], pos, tokens, 0, false, 0);
            // A copy, so a switch inside one pattern does not change the instrument the lane
            // starts with in the next.
            int inst = c.lane_instruments[l];
            lanes[l] = c.lane_cells(tokens, inst);
        }
        // Echoes come after all written lanes, so a source may stand below its echo in the text.
        // An echo of an echo works when the source comes earlier in lane order, since its cells
        // are filled by then.
        for (size_t l = 0; l < echoes.size(); ++l) {
            if (echoes[l].empty()) continue;
            c.line_number = echo_line[l];
            const std::vector<std::string>& e = echoes[l];
            if (e.size() != 4 && (e.size() != 5 || e[4] != "bars")) c.fail("echo wants: echo LANE DELAY VOLUME [bars]");
            int src = c.lane(e[1]);
            // The delay is a decimal number of rows but the volume is hexadecimal: "echo lead 3
            // 18" repeats the lane "lead" three rows later at volume 24.
            int delay = std::atoi(e[2].c_str());
            int volume = static_cast<int>(std::strtol(e[3].c_str(), nullptr, 16));
            // A delay that is no number reads as 0 and is refused here too.
            if (lanes[src].empty() || delay < 1 || delay > 63 || volume > 64) c.fail("bad echo");
            // The echo of the pattern before is silenced where this one begins.
            lanes[l].assign(row_count, Cell{});
            // The delay is at least 1, so no echoed note can land on row 0 and replace this cell.
            lanes[l][0] = Cell{no_note, 0, 0xC, 0};
            // Notes whose echo would fall past row 63 are dropped, not carried into the next
            // pattern.
            for (int row = 0; row + delay < row_count; ++row) {
                const Cell& s = lanes[src][row];
                if (s.note == no_note) continue;
                // Only note and sample are copied; the source's own effect gives way to the echo
                // volume.
                lanes[l][row + delay] = Cell{s.note, s.sample, 0xC, volume};
            }
            // With "bars" an echo still sounding at a bar line stops there,
            // so it never hangs over the next chord.
            for (int row = 16; e.size() == 5 && row < row_count; row += 16) {
                // Looks at rows 16, 32 and 48, and leaves an echoed note that starts right on the
                // bar line in place.
                if (lanes[l][row].note == no_note) lanes[l][row] = Cell{no_note, 0, 0xC, 0};
            }
        }
        for (size_t l = 0; l < lanes.size(); ++l) {
            // A lane with neither tokens nor an echo is empty here and leaves the pattern's cells
            // as they were created.
            for (size_t row = 0; row < lanes[l].size(); ++row) {
                cell_at(*current, static_cast<int>(row), static_cast<int>(l)) = lanes[l][row];
            }
        }
        current = nullptr;
    };

    std::istringstream in(text);
    std::string line;
    std::string last_phrase;
    int last_lane = -1;
    while (std::getline(in, line)) {
        ++c.line_number;
        // A comment starts with '#' at the start of a word; C#2 is a note.
        for (size_t h = line.find('#'); h != std::string::npos; h = line.find('#', h + 1)) {
            if (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1]))) {
                line = line.substr(0, h);
                break;
            }
        }
        size_t colon = line.find(':');
        std::vector<std::string> words = Compiler::split(line);
        if (words.empty()) continue;
        std::string head = colon == std::string::npos ? "" : line.substr(0, colon);
        std::vector<std::string> head_words = Compiler::split(head);
        // Without a colon the whole line is body and the head stays empty, which marks it as a
        // continuation.
        std::vector<std::string> body = Compiler::split(colon == std::string::npos ? line : line.substr(colon + 1));
        if (head_words.empty()) {
            // A line without a head continues the phrase or lane above it.
            if (!last_phrase.empty()) {
                c.phrases[last_phrase].insert(c.phrases[last_phrase].end(), body.begin(), body.end());
            } else if (last_lane >= 0 && current) {
                pending[last_lane].insert(pending[last_lane].end(), body.begin(), body.end());
            } else {
                c.fail("text outside a lane or phrase");
            }
            continue;
        }
        // Any head ends the phrase or lane before it, so later continuation lines attach to the
        // new one or fail.
        last_phrase.clear();
        last_lane = -1;
        if (head_words[0] == "channels") {
            if (body.size() != channel_count) c.fail("eight lanes wanted");
            for (const std::string& b : body) {
                size_t eq = b.find('=');
                if (eq == std::string::npos) c.fail("lane wants name=instrument");
                c.lane_names.push_back(b.substr(0, eq));
                // Instruments are looked up at once, so an unknown name fails on the declaring
                // line even if the lane is never used.
                c.lane_instruments.push_back(c.instrument(b.substr(eq + 1)));
            }
        } else if (head_words[0] == "phrase" && head_words.size() == 2) {
            last_phrase = head_words[1];
            if (c.phrases.count(last_phrase)) c.fail("phrase '" + last_phrase + "' defined twice");
            c.phrases[last_phrase] = body;
        } else if (head_words[0] == "pattern" && head_words.size() == 2) {
            // The open pattern must be compiled before the lists below are cleared for the new
            // one.
            finish_pattern();
            int number = std::atoi(head_words[1].c_str());
            if (patterns.count(number)) c.fail("pattern defined twice");
            current = &patterns[number];
            pending.assign(c.lane_names.size(), {});
            pending_line.assign(c.lane_names.size(), 0);
            echoes.assign(c.lane_names.size(), {});
            echo_line.assign(c.lane_names.size(), 0);
        } else if (head_words.size() == 1 && current) {
            int l = c.lane(head_words[0]);
            if (!body.empty() && body[0] == "echo") {
                // last_lane stays -1, so an echo cannot be continued on the next line. A second
                // echo for the same lane replaces the first.
                echoes[l] = body;
                echo_line[l] = c.line_number;
            } else {
                // Keeps the line where the lane's text began; naming the lane again in the same
                // pattern adds to its tokens.
                if (pending[l].empty()) pending_line[l] = c.line_number;
                pending[l].insert(pending[l].end(), body.begin(), body.end());
                last_lane = l;
            }
        } else {
            c.fail("cannot read '" + head + "'");
        }
    }
    // The last pattern has no following head to close it.
    finish_pattern();

    std::vector<Pattern> out;
    for (const auto& [number, p] : patterns) {
        // The map runs in rising order, so out.size() is the number expected next: 0, 1, 3 fails
        // at 3. Patterns may stand in any order in the text, but the numbers must begin at 0.
        if (number != static_cast<int>(out.size())) throw std::runtime_error("score: pattern numbers have a gap");
        out.push_back(p);
    }
    return out;
}

}  // namespace tune
