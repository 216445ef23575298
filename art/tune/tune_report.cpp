// Measures the tune as the show plays it (libxmp at 47,880 Hz, spline
// interpolation, the show's stereo separation; true peak also with libxmp's
// default linear interpolation) and prints per-order tables: loudness, true
// peak, left/right balance by octave band from 31 Hz, side against mid, the
// low end on the kick rows, short-term movement, onsets on the rows the
// pictures hit, how fast the pad's chords reach full level, and with
// --channels each channel's loudness and the climax's balance.
// `tune_report [module.mod] [--wav out.wav] [--channels] [--pad-samples A,B]
// [--rows ORDER] [--mute HEXMASK] [--compare other.wav] [--mix PERCENT]`;
// without a module it builds the show's own. --pad-samples names the chord
// samples (the show's pads are slots 18 and 19); --mute silences channels
// (bit n: channel n); --compare reads the same module as another player
// rendered it (16-bit stereo WAV at 47,880 Hz) and compares the orders'
// loudness; --mix measures at another stereo separation (100: libxmp's own).
// It ends with every target the tune is held to, met or missed.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_measures.h"
#include "mod_module.h"
#include "music/music.h"
#include "render_wav.h"
#include "show/show.h"
#include "tune.h"

using namespace tune;

namespace {

constexpr int show_rate = static_cast<int>(music_rate);
constexpr int heard_orders = show_facts.end_order();  // the music stops as this order begins
constexpr double strong_factor = 1.5;                 // a strong onset: at least this times the order's median
int stereo_mix = -1;                                  // --mix: the stereo separation measured at; -1 the show's

std::vector<uint8_t> read_file(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) throw std::runtime_error(std::string("cannot read ") + path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

double db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; }

// The figures the tune is held to, gathered by the tables as they measure
// and printed together at the end: what, the worst value, the limit, met.
struct Target {
    std::string what;
    double value;
    double limit;
    bool at_most;  // the value may not exceed the limit (else: may not fall below it)
};
std::vector<Target> targets;

void hold(const std::string& what, double value, double limit, bool at_most)
{
    targets.push_back(Target{what, value, limit, at_most});
}

void targets_table()
{
    std::printf("\ntargets (worst value against its limit)\n");
    int missed = 0;
    for (const Target& t : targets) {
        bool met = t.at_most ? t.value <= t.limit : t.value >= t.limit;
        missed += !met;
        std::printf("  %-66s %8.2f %s %6.2f  %s\n", t.what.c_str(), t.value, t.at_most ? "<=" : ">=", t.limit,
                    met ? "met" : "MISSED");
    }
    std::printf("%d of %zu targets met\n", static_cast<int>(targets.size()) - missed, targets.size());
}

// The frames of a 16-bit stereo PCM WAV file, as another player renders the
// module; its rate must be the show's.
Stereo read_wav(const char* path)
{
    std::vector<uint8_t> b = read_file(path);
    auto u32 = [&](size_t at) {
        return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
    };
    auto u16 = [&](size_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(std::string(path) + " is not a WAV file");
    bool format_ok = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = u32(at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 24 <= b.size()) {
            format_ok = u16(at + 10) == 2 && u32(at + 12) == static_cast<uint32_t>(show_rate) && u16(at + 22) == 16;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!format_ok) throw std::runtime_error(std::string(path) + ": not 16-bit stereo at 47,880 Hz");
            size_t n = std::min<size_t>(size, b.size() - at - 8) / 2;
            std::vector<int16_t> frames(n);
            for (size_t i = 0; i < n; ++i) frames[i] = static_cast<int16_t>(u16(at + 8 + 2 * i));
            return to_stereo(frames, show_rate);
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error(std::string(path) + " holds no sound");
}

// First frame of every row of the orders heard, and one past the last.
struct Grid {
    std::vector<std::vector<size_t>> row_frame;  // [order][row]
    size_t end = 0;
    size_t order_start(int o) const { return o < static_cast<int>(row_frame.size()) ? row_frame[o][0] : end; }
    size_t row_start(int o, int r) const { return r < 64 ? row_frame[o][r] : order_start(o + 1); }
};

Grid grid_of(const Rendering& r)
{
    Grid g;
    g.row_frame.assign(heard_orders, std::vector<size_t>(64, 0));
    g.end = r.frames.size() / 2;
    for (const Rendering::RowStart& s : r.rows) {
        if (s.order >= heard_orders) {
            g.end = std::min(g.end, s.frame);
            break;
        }
        g.row_frame[s.order][s.row] = s.frame;
    }
    return g;
}

bool picture_row(int order, int row)
{
    bool shape_a = order == 2 || order == 3 || (order >= 5 && order <= 10);
    bool shape_b = order <= 9;
    return (shape_a && (row % 8 == 0 || row % 8 == 4 || row % 8 == 6)) ||
           (shape_b && (row % 16 == 4 || row % 16 == 7 || row % 16 == 12));
}

// The pattern cell of a channel at an order and row, read from the module bytes.
struct CellView {
    int sample;
    int period;
    int effect;
    int param;
};

CellView cell_of(const std::vector<uint8_t>& mod, int order, int row, int channel)
{
    size_t at = 1084 + mod[952 + order] * 2048u + (row * 8 + channel) * 4u;
    return CellView{(mod[at] & 0xF0) | (mod[at + 2] >> 4), (mod[at] & 0x0F) << 8 | mod[at + 1], mod[at + 2] & 0x0F,
                    mod[at + 3]};
}

void loudness_table(const Stereo& spline, const Stereo& linear, const Grid& g)
{
    Stereo k = k_weighted(spline);
    std::printf(
        "order  LUFS    LRA   dBTP spline  dBTP linear  L-R dB at 31    63   125   250   500    1k    2k    4k    "
        "8k\n");
    for (int o = 0; o < heard_orders; ++o) {
        size_t first = g.order_start(o), count = g.order_start(o + 1) - first;
        std::array<double, band_count> bal = band_balance(spline, first, count);
        std::printf("%5d  %5.1f  %5.1f  %11.2f  %11.2f        ", o, integrated_loudness(k, first, count),
                    loudness_range(k, first, count), db(true_peak(spline, first, count)),
                    db(true_peak(linear, first, count)));
        for (double b : bal) std::printf(" %+5.1f", b);
        std::printf("\n");
    }
    size_t all = g.order_start(heard_orders);
    auto span = [&](int from, int to) {
        return integrated_loudness(k, g.order_start(from), g.order_start(to + 1) - g.order_start(from));
    };
    double climax = span(7, 8);
    hold("whole show: loudness range, LU", loudness_range(k, 0, all), 6.0, false);
    hold("whole show: true peak, dBTP", db(std::max(true_peak(spline, 0, all), true_peak(linear, 0, all))), -1.0, true);
    hold("climax (orders 7-8) over orders 1-3, LU", climax - span(1, 3), 2.5, false);
    std::printf("orders 0-12: %.1f LUFS, loudness range %.1f LU, true peak %.2f dBTP spline, %.2f linear\n",
                integrated_loudness(k, 0, all), loudness_range(k, 0, all), db(true_peak(spline, 0, all)),
                db(true_peak(linear, 0, all)));
    std::printf(
        "climax (orders 7-8) %.1f LUFS; breakdown (order 4) %.1f LU under it; finale (11-12) %.1f LU under it; "
        "orders 1-3 %.1f LU under it\n",
        climax, climax - span(4, 4), climax - span(11, 12), climax - span(1, 3));

    std::printf(
        "\nbar loudness (LUFS, integrated over each 16-row bar)\norder   bar 0  bar 1  bar 2  bar 3   next bar 0 - "
        "bar 3\n");
    double lift_rise = 0.0;
    for (int o = 0; o < heard_orders; ++o) {
        double bar[4];
        for (int b = 0; b < 4; ++b) {
            size_t first = g.row_start(o, 16 * b);
            bar[b] = integrated_loudness(k, first, g.row_start(o, 16 * b + 16) - first);
        }
        std::printf("%5d  %6.1f %6.1f %6.1f %6.1f", o, bar[0], bar[1], bar[2], bar[3]);
        if (o + 1 < heard_orders) {
            size_t first = g.order_start(o + 1);
            std::printf("   %+6.1f", integrated_loudness(k, first, g.row_start(o + 1, 16) - first) - bar[3]);
        }
        std::printf("\n");
        if (o == 5) lift_rise = bar[3] - bar[0];
    }
    std::printf("the lift (order 5) rises %+.1f LU from its first bar to its last\n", lift_rise);
    hold("the lift (order 5): last bar over first, LU", lift_rise, 2.0, false);
}

// The harmony of every bar, from the pattern data: the chord is the pad
// sample's (slot 18 minor, 19 major) sounding at the bar's start or struck
// first in it; on each pitched channel every row a note sounds weighs its
// volume to its pitch class (a one-shot while it is loud). A bar whose
// strongest pitch class on some channel is outside the chord, or a looped
// note held two rows or more into a bar whose chord it is not in, is listed.
void harmony_table(const std::vector<uint8_t>& mod)
{
    constexpr int pad_minor = 18, pad_major = 19;
    constexpr double row_seconds = 6 * 2.5 / 133;
    auto pitched = [](int sample) { return sample >= 8 && sample <= 19 && sample != 16 && sample != 17; };
    auto header = [&](int sample, int at) {
        return uint32_t{mod[20 + 30 * (sample - 1) + at]} << 8 | mod[21 + 30 * (sample - 1) + at];
    };
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::printf(
        "\nharmony: per bar, a channel's strongest pitch class outside the chord, or a note held over a chord "
        "it is not in\n");
    int faults = 0;
    for (int o = 0; o < heard_orders; ++o) {
        struct Voice {
            int sample = 0, pc = -1, volume = 0, rows_left = 0, started_bar = -1;
            bool looped = false;
        };
        std::array<Voice, 8> v{};
        std::string line;
        int chord_root = -1;
        bool chord_major = false;
        for (int bar = 0; bar < 4; ++bar) {
            // The bar's chord: the pad sounding at its start, else the first struck in it.
            for (int ch = 0; ch < 8; ++ch) {
                if (v[ch].rows_left > 0 && (v[ch].sample == pad_minor || v[ch].sample == pad_major)) {
                    chord_root = v[ch].pc;
                    chord_major = v[ch].sample == pad_major;
                }
            }
            // A pad struck on the bar's first row replaces it; without one
            // sounding, the first struck in the bar gives the chord.
            bool held = chord_root >= 0;
            for (int r = 16 * bar; r < 16 * bar + 16; ++r) {
                int struck = -1;
                bool major = false;
                for (int ch = 0; ch < 8; ++ch) {
                    CellView c = cell_of(mod, o, r, ch);
                    int sample = c.sample ? c.sample : v[ch].sample;
                    if (c.period == 0 || (sample != pad_minor && sample != pad_major)) continue;
                    for (int n = 0; n < 36; ++n) {
                        if (note_period(n) == c.period) struck = n % 12;
                    }
                    major = sample == pad_major;
                }
                if (struck >= 0 && (!held || r == 16 * bar)) {
                    chord_root = struck;
                    chord_major = major;
                    break;
                }
                if (held) break;
            }
            auto in_chord = [&](int pc) {
                int d = (pc - chord_root + 12) % 12;
                return chord_root < 0 || d == 0 || d == 7 || d == (chord_major ? 4 : 3);
            };
            std::array<std::array<double, 12>, 8> weight{};
            for (int r = 16 * bar; r < 16 * bar + 16; ++r) {
                for (int ch = 0; ch < 8; ++ch) {
                    CellView c = cell_of(mod, o, r, ch);
                    Voice& x = v[ch];
                    if (c.sample) {
                        x.sample = c.sample;
                        x.volume = mod[20 + 30 * (c.sample - 1) + 25];
                    }
                    if (c.period != 0) {
                        for (int n = 0; n < 36; ++n) {
                            if (note_period(n) == c.period) x.pc = n % 12;
                        }
                        bool looped = header(x.sample, 28) > 1;
                        double rate = 7093789.2 / (2.0 * c.period);
                        // A one-shot counts while it is loud: its first four rows at most.
                        x.rows_left =
                            looped ? 64 * 16
                                   : std::min(4, static_cast<int>(2.0 * header(x.sample, 22) / rate / row_seconds) + 1);
                        x.looped = looped;
                        x.started_bar = bar;
                    }
                    if (c.effect == 0xC) x.volume = std::min(c.param, 64);
                    if (c.effect == 0xC && c.param == 0) x.rows_left = 0;
                    if (c.effect == 0xE && (c.param >> 4) == 0xC) x.rows_left = 0;
                    if (x.rows_left <= 0 || !pitched(x.sample) || x.pc < 0) continue;
                    --x.rows_left;
                    weight[ch][x.pc] += x.volume;
                    // Held over from the bar before into a chord it is not in.
                    if (r == 16 * bar + 1 && x.looped && x.started_bar < bar && x.volume > 0 && !in_chord(x.pc) &&
                        x.sample != pad_minor && x.sample != pad_major) {
                        char item[64];
                        std::snprintf(item, sizeof item, " bar %d ch %d holds %s over %s%s;", bar, ch, names[x.pc],
                                      names[chord_root], chord_major ? "" : "m");
                        line += item;
                        ++faults;
                    }
                }
            }
            for (int ch = 0; ch < 8; ++ch) {
                // Strongest: outside the chord and above every chord tone.
                int top = -1;
                double best_in = 0.0;
                for (int pc = 0; pc < 12; ++pc) {
                    if (in_chord(pc)) {
                        best_in = std::max(best_in, weight[ch][pc]);
                    } else if (top < 0 || weight[ch][pc] > weight[ch][top]) {
                        top = pc;
                    }
                }
                if (top < 0 || weight[ch][top] <= best_in) continue;
                char item[64];
                std::snprintf(item, sizeof item, " bar %d ch %d mostly %s over %s%s;", bar, ch, names[top],
                              names[chord_root], chord_major ? "" : "m");
                line += item;
                ++faults;
            }
        }
        std::printf("%5d %s\n", o, line.empty() ? " none" : line.c_str());
    }
    std::printf("bars or notes outside their chord: %d\n", faults);
    hold("bars or held notes outside their chord", faults, 0, true);
}

// What the module's own data must hold: the repeated sections varied on two
// channels or more, standard periods only, a note on every retrigger row.
void module_checks(const std::vector<uint8_t>& mod)
{
    int fewest = 8;
    for (auto [first, second] : {std::pair{2, 3}, std::pair{7, 8}}) {
        int differing = 0;
        for (int ch = 0; ch < 8; ++ch) {
            bool same = true;
            for (int r = 0; r < 64; ++r) {
                CellView a = cell_of(mod, first, r, ch), b = cell_of(mod, second, r, ch);
                same =
                    same && a.sample == b.sample && a.period == b.period && a.effect == b.effect && a.param == b.param;
            }
            differing += !same;
        }
        fewest = std::min(fewest, differing);
    }
    int off_table = 0, bare_retriggers = 0;
    for (int o = 0; o < 14; ++o) {
        for (int r = 0; r < 64; ++r) {
            for (int ch = 0; ch < 8; ++ch) {
                CellView c = cell_of(mod, o, r, ch);
                bool standard = c.period == 0;
                for (int n = 0; n < 36 && !standard; ++n) standard = note_period(n) == c.period;
                off_table += !standard;
                bare_retriggers += c.effect == 0xE && (c.param >> 4) == 0x9 && c.period == 0;
            }
        }
    }
    hold("channels on which orders 3 and 8 differ from 2 and 7 (fewest)", fewest, 2, false);
    hold("notes off the standard period table", off_table, 0, true);
    hold("retrigger rows without a note", bare_retriggers, 0, true);
}

// Each order's loudness in another player's rendering against libxmp's, once
// the two are matched over the whole tune.
void compare_table(const Stereo& ours, const Stereo& other, const Grid& g)
{
    Stereo a = k_weighted(ours), b = k_weighted(other);
    size_t all = g.order_start(heard_orders);
    double offset = integrated_loudness(b, 0, all) - integrated_loudness(a, 0, all);
    std::printf("\nanother player, level matched (%+.1f LU): order, LUFS here, there, difference\n", offset);
    double widest = 0.0;
    for (int o = 0; o < heard_orders; ++o) {
        size_t first = g.order_start(o), count = g.order_start(o + 1) - first;
        double here = integrated_loudness(a, first, count), there = integrated_loudness(b, first, count) - offset;
        widest = std::max(widest, std::fabs(there - here));
        std::printf("%5d  %6.1f %6.1f %+5.1f\n", o, here, there, there - here);
    }
    std::printf("widest difference %.1f LU\n", widest);
    hold("another player: widest order loudness difference, LU", widest, 1.0, true);
}

// Rows of an order on which some channel strikes the kick (sample 1).
std::vector<int> kick_rows(const std::vector<uint8_t>& mod, int order)
{
    std::vector<int> rows;
    for (int r = 0; r < 64; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            CellView c = cell_of(mod, order, r, ch);
            if (c.period != 0 && c.sample == 1) {
                rows.push_back(r);
                break;
            }
        }
    }
    return rows;
}

// The stereo picture and the movement inside each order: side against mid,
// the low end's balance on the kick rows (below 120 Hz, each row on its
// own), and how far the short-term loudness moves among the 3 s windows
// that lie inside the order.
void image_table(const std::vector<uint8_t>& mod, const Stereo& s, const Grid& g)
{
    Stereo k = k_weighted(s);
    Stereo low = low_passed(s, 120.0);
    double worst_side = -1e9, worst_low = 0.0, least_move = 1e9;
    std::printf(
        "\nimage and movement\norder  side-mid dB  kick rows: L-R dB below 120 Hz, widest (rows)  short-term LUFS "
        "min    max   moves\n");
    for (int o = 0; o < heard_orders; ++o) {
        size_t first = g.order_start(o), end = g.order_start(o + 1);
        double widest = 0.0;
        std::vector<int> rows = kick_rows(mod, o);
        for (int r : rows) {
            SidePowers p = side_powers(low, g.row_start(o, r), g.row_start(o, r + 1) - g.row_start(o, r));
            if (p.left <= 0.0 || p.right <= 0.0) continue;
            double b = std::clamp(10.0 * std::log10(p.left / p.right), -99.0, 99.0);  // one side silent: 99
            if (std::fabs(b) > std::fabs(widest)) widest = b;
        }
        double lo = 1e9, hi = -1e9;
        const size_t block = static_cast<size_t>(3 * s.rate), hop = static_cast<size_t>(0.1 * s.rate);
        for (size_t at = first + block; at <= end; at += hop) {
            double l = short_term_loudness(k, at);
            if (!std::isfinite(l)) continue;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        double side = side_to_mid(s, first, end - first);
        std::printf("%5d  %11.1f  %+8.1f (%2zu)                                  %6.1f %6.1f %6.2f\n", o, side, widest,
                    rows.size(), lo, hi, hi - lo);
        worst_side = o >= 1 && o <= 10 ? std::max(worst_side, side) : worst_side;
        worst_low = std::max(worst_low, std::fabs(widest));
        least_move = std::min(least_move, hi - lo);
    }
    hold("side against mid, orders 1-10, dB", worst_side, -6.0, true);
    hold("kick rows: |left - right| below 120 Hz, dB", worst_low, 3.0, true);
    hold("short-term loudness movement inside each order, LU", least_move, 1.5, false);
}

// `rows_of`: an order whose every row strength is printed, or -1.
void onset_table(const Stereo& s, const Grid& g, int rows_of)
{
    std::vector<double> curve = onset_curve(s);
    std::printf("\nonsets on the rows the pictures hit (strong: at least %.1f x the order's median row)\n",
                strong_factor);
    std::printf("order  median  strong/hit rows  row 7 strong  weak rows (strength / median)\n");
    int total_hit = 0, total_strong = 0, total7 = 0, strong7 = 0;
    for (int o = 0; o < heard_orders; ++o) {
        std::vector<double> strength(64);
        for (int r = 0; r < 64; ++r) strength[r] = onset_near(curve, g.row_start(o, r), s.rate);
        std::vector<double> sorted = strength;
        std::sort(sorted.begin(), sorted.end());
        double median = 0.5 * (sorted[31] + sorted[32]);
        if (o == rows_of) {
            std::printf("order %d, strength / median of every row:", o);
            for (int r = 0; r < 64; ++r)
                std::printf("%s%4.1f%s", r % 16 ? " " : "\n ", strength[r] / median, picture_row(o, r) ? "*" : " ");
            std::printf("\n");
        }
        int hit = 0, strong = 0, hit7 = 0, s7 = 0;
        std::string weak;
        for (int r = 0; r < 64; ++r) {
            if (!picture_row(o, r)) continue;
            ++hit;
            bool is_strong = strength[r] >= strong_factor * median;
            strong += is_strong;
            if (r % 16 == 7) {
                ++hit7;
                s7 += is_strong;
            }
            if (!is_strong) {
                char item[32];
                std::snprintf(item, sizeof item, " %d:%.1f", r, strength[r] / median);
                weak += item;
            }
        }
        total_hit += hit;
        total_strong += strong;
        total7 += hit7;
        strong7 += s7;
        if (hit == 0) {
            std::printf("%5d  %6.3f  (no picture rows)\n", o, median);
            continue;
        }
        std::printf("%5d  %6.3f  %6d/%-2d         %d/%d          %s\n", o, median, strong, hit, s7, hit7, weak.c_str());
    }
    hold("picture rows that are weak onsets", total_hit - total_strong, 0, true);
    std::printf("all: %d of %d picture rows strong (%.0f%%), row 7: %d of %d\n", total_strong, total_hit,
                100.0 * total_strong / total_hit, strong7, total7);
}

// Short-term RMS envelope of one channel's render: 20 ms windows every 5 ms.
double window_rms(const Stereo& s, size_t first, size_t n)
{
    double sum = 0.0;
    for (size_t i = first; i < first + n && i < s.left.size(); ++i) {
        sum += s.left[i] * s.left[i] + s.right[i] * s.right[i];
    }
    return std::sqrt(sum / (2.0 * static_cast<double>(n)));
}

// For every chord, a note of one of the pad samples on any channel:
// milliseconds until its level comes within 1 dB of its held level, the
// median level until the channel's next note (or over 2 s); the median,
// because the unison voices beat by a decibel or two.
void chord_table(const std::vector<uint8_t>& mod, const Grid& g, const std::vector<int>& pad_samples)
{
    auto is_pad = [&](int sample) {
        return std::find(pad_samples.begin(), pad_samples.end(), sample) != pad_samples.end();
    };
    std::vector<std::string> lines(heard_orders);
    std::vector<double> worst(heard_orders, 0.0);
    for (int channel = 0; channel < 8; ++channel) {
        bool plays_pads = false;
        for (int o = 0; o < heard_orders && !plays_pads; ++o) {
            for (int r = 0; r < 64 && !plays_pads; ++r) {
                CellView c = cell_of(mod, o, r, channel);
                plays_pads = c.period != 0 && is_pad(c.sample);
            }
        }
        if (!plays_pads) continue;
        RenderSettings only{show_rate, XMP_INTERP_SPLINE, 0xFFu & ~(1u << channel), stereo_mix};
        Stereo pad = to_stereo(render_module(mod, only).frames, show_rate);
        const size_t win = static_cast<size_t>(0.02 * pad.rate), hop = static_cast<size_t>(0.005 * pad.rate);
        for (int o = 0; o < heard_orders; ++o) {
            for (int r = 0; r < 64; ++r) {
                CellView c = cell_of(mod, o, r, channel);
                if (c.period == 0 || !is_pad(c.sample)) continue;
                size_t start = g.row_start(o, r);
                size_t end = start + static_cast<size_t>(2.0 * pad.rate);
                // The chord lasts until the channel's next note.
                for (int oo = o, rr = r + 1; oo < heard_orders; rr = 0, ++oo) {
                    bool found = false;
                    for (; rr < 64; ++rr) {
                        if (cell_of(mod, oo, rr, channel).period != 0) {
                            end = std::min(end, g.row_start(oo, rr));
                            found = true;
                            break;
                        }
                    }
                    if (found) break;
                }
                end = std::min(end, g.end);
                std::vector<double> levels;
                for (size_t t = start; t + win <= end; t += hop) levels.push_back(window_rms(pad, t, win));
                if (levels.empty()) continue;
                std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
                double full = levels[levels.size() / 2];
                double ms = 0.0;
                for (size_t t = start; t + win <= end; t += hop) {
                    if (db(window_rms(pad, t, win)) >= db(full) - 1.0) {
                        ms = 1000.0 * static_cast<double>(t + win - start) / pad.rate;
                        break;
                    }
                }
                worst[o] = std::max(worst[o], ms);
                char item[40];
                std::snprintf(item, sizeof item, " %d/%d:%.0f%s", channel, r, ms, ms > 100.0 ? "*" : "");
                lines[o] += item;
            }
        }
    }
    std::printf("\nchords: ms to within 1 dB of the held level (channel/row:ms for every chord; * over 100 ms)\n");
    for (int o = 0; o < heard_orders; ++o) std::printf("%5d  worst %4.0f ms  %s\n", o, worst[o], lines[o].c_str());
}

// Each channel rendered alone: its loudness in every order, then its power
// in each octave band (dB, both sides summed) for balancing the two sides.
void channel_table(const std::vector<uint8_t>& mod, const Grid& g)
{
    std::vector<Stereo> alone;
    for (int ch = 0; ch < 8; ++ch) {
        RenderSettings only{show_rate, XMP_INTERP_SPLINE, 0xFFu & ~(1u << ch), stereo_mix};
        alone.push_back(to_stereo(render_module(mod, only).frames, show_rate));
    }
    std::printf("\nper channel: LUFS by order (each channel rendered alone)\nch    ");
    for (int o = 0; o < heard_orders; ++o) std::printf(" %6d", o);
    std::printf("\n");
    for (int ch = 0; ch < 8; ++ch) {
        Stereo k = k_weighted(alone[ch]);
        std::printf("%2d    ", ch);
        for (int o = 0; o < heard_orders; ++o) {
            double l = integrated_loudness(k, g.order_start(o), g.order_start(o + 1) - g.order_start(o));
            if (std::isfinite(l)) {
                std::printf(" %6.1f", l);
            } else {
                std::printf("      -");
            }
        }
        std::printf("\n");
    }
    auto loudness_of = [&](int ch, int from, int to) {
        return integrated_loudness(k_weighted(alone[ch]), g.order_start(from),
                                   g.order_start(to + 1) - g.order_start(from));
    };
    double kick = loudness_of(0, 7, 8), lead = loudness_of(3, 7, 8), clap = loudness_of(1, 7, 8);
    double echo = loudness_of(3, 2, 2) - loudness_of(5, 2, 2);
    std::printf("climax (orders 7-8): kick %+.1f LU over the lead, clap %+.1f LU against the kick\n", kick - lead,
                clap - kick);
    std::printf("hook (order 2): the echo (channel 5) %.1f LU under the dry lead (channel 3)\n", echo);
    hold("climax: kick over the lead, LU", kick - lead, 3.0, true);
    hold("climax: |clap - kick|, LU", std::fabs(clap - kick), 4.0, true);
    hold("hook: the echo under the dry lead, LU", echo, 6.0, false);
    // A sound held over a section change: a channel that strikes nothing on
    // the first row of an order (no note, no volume 0, no cut) yet is heard in
    // its first two rows.
    std::printf("\nheld over into the next order (channel: level of rows 0-1, dBFS)\n");
    for (int o = 1; o < heard_orders; ++o) {
        std::string line;
        for (int ch = 0; ch < 8; ++ch) {
            CellView c = cell_of(mod, o, 0, ch);
            bool ends =
                c.period != 0 || (c.effect == 0xC && c.param == 0) || (c.effect == 0xE && (c.param >> 4) == 0xC);
            size_t first = g.row_start(o, 0);
            double level = db(window_rms(alone[ch], first, g.row_start(o, 2) - first));
            if (ends || level < -50.0) continue;
            char item[32];
            std::snprintf(item, sizeof item, " %d: %.0f", ch, level);
            line += item;
        }
        std::printf("%5d %s\n", o, line.empty() ? " none" : line.c_str());
    }
    std::printf("\nper channel: band power dB (250 500 1k 2k 4k 8k) by order\n");
    for (int ch = 0; ch < 8; ++ch) {
        for (int o = 0; o < heard_orders; ++o) {
            BandPowers p = band_powers(alone[ch], g.order_start(o), g.order_start(o + 1) - g.order_start(o));
            std::printf("band %d %2d", ch, o);
            for (size_t b = 0; b < octave_centres.size(); ++b)
                std::printf(" %6.1f", 10.0 * std::log10(p.left[b] + p.right[b] + 1e-12));
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mod_path = nullptr;
    const char* wav_path = nullptr;
    const char* compare_path = nullptr;
    bool channels = false;
    std::vector<int> pad_samples = {18, 19};
    int rows_of = -1;
    unsigned muted = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wav_path = argv[++i];
        } else if (std::strcmp(argv[i], "--mix") == 0 && i + 1 < argc) {
            stereo_mix = std::clamp(std::atoi(argv[++i]), 0, 100);
        } else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
            compare_path = argv[++i];
        } else if (std::strcmp(argv[i], "--channels") == 0) {
            channels = true;
        } else if (std::strcmp(argv[i], "--mute") == 0 && i + 1 < argc) {
            muted = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 16));
        } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows_of = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--pad-samples") == 0 && i + 1 < argc) {
            pad_samples.clear();
            for (const char* at = argv[++i]; *at;) {
                char* next = nullptr;
                pad_samples.push_back(static_cast<int>(std::strtol(at, &next, 10)));
                at = *next == ',' ? next + 1 : next;
                if (next == at && *at) break;
            }
        } else if (!mod_path && argv[i][0] != '-') {
            mod_path = argv[i];
        } else {
            std::fprintf(stderr,
                         "usage: tune_report [module.mod] [--wav out.wav] [--channels] [--pad-samples A,B] [--rows "
                         "ORDER] [--mute HEXMASK] [--compare other.wav] [--mix PERCENT]\n");
            return 2;
        }
    }
    try {
        std::vector<uint8_t> mod = mod_path ? read_file(mod_path) : make_tune();
        Rendering spline = render_module(mod, RenderSettings{show_rate, XMP_INTERP_SPLINE, muted, stereo_mix});
        Rendering linear = render_module(mod, RenderSettings{show_rate, XMP_INTERP_LINEAR, muted, stereo_mix});
        Grid g = grid_of(spline);
        if (wav_path) {
            std::vector<int16_t> heard(spline.frames.begin(), spline.frames.begin() + 2 * g.end);
            write_wav(wav_path, heard, show_rate);
        }
        Stereo s = to_stereo(spline.frames, show_rate);
        // Order 13 begins as the show stops the music; a player that goes on
        // plays it through: nothing may sound there.
        double after = 0.0;
        for (size_t i = 2 * g.end; i < spline.frames.size(); ++i)
            after = std::max(after, std::fabs(spline.frames[i] / 32768.0));
        hold("after the last chord (order 13 played through): peak, dBFS", db(after), -90.0, true);
        module_checks(mod);
        loudness_table(s, to_stereo(linear.frames, show_rate), g);
        image_table(mod, s, g);
        onset_table(s, g, rows_of);
        chord_table(mod, g, pad_samples);
        harmony_table(mod);
        if (channels) channel_table(mod, g);
        if (compare_path) compare_table(s, read_wav(compare_path), g);
        targets_table();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune_report: %s\n", e.what());
        return 1;
    }
    return 0;
}
