// Recipes of the chordal voices: slow detuned-saw pads and bright stabs that
// hold a whole chord in one sample (the note played picks the root), and a
// formant-filtered choir. Fixed-seed phases keep the unison voices apart.
#include "recipes.h"
#include "synth.h"
#include "synth_math.h"

namespace tune {

namespace {

// Random starting phase in turns from a fixed-seed generator.
double next_phase(Noise& noise) { return 0.5 + 0.5 * noise.next(); }

}  // namespace

std::vector<double> pad_wave(double rate, double root_hz, const std::vector<int>& intervals, int length, int loop)
{
    PeriodicTone t;
    t.rate = rate;
    t.loop = loop;
    t.length = length;
    Noise noise(0x9AD0 + static_cast<uint32_t>(intervals.size() * 7 + intervals[1]));
    for (size_t n = 0; n < intervals.size(); ++n) {
        double hz = root_hz * exp2_fixed(intervals[n] / 12.0);
        int64_t k = cycles_in_loop(hz, loop, rate);
        // Detune of about eight cents, at least a cycle per loop.
        int64_t spread = static_cast<int64_t>(round_half_even(static_cast<double>(k) * 0.0047));
        if (spread < 1) spread = 1;
        double level = n == 0 ? 0.55 : 0.8;
        add_saw_partials(t.partials, k, level, next_phase(noise), loop, rate, 3800.0);
        add_saw_partials(t.partials, k - spread, level * 0.8, next_phase(noise), loop, rate, 3800.0);
        add_saw_partials(t.partials, k + spread, level * 0.8, next_phase(noise), loop, rate, 3800.0);
    }
    const int attack = length - loop;
    t.sweep = [attack](double hz, int i) {
        // A short rise, so a chord is whole on the row it is struck; swells are
        // the score's volume slides.
        double x = static_cast<double>(i) / attack;
        return lowpass_gain(hz, 1600.0, 0.8) * x;
    };
    return render_periodic(t);
}

std::vector<double> stab_wave(double rate, double root_hz, const std::vector<int>& intervals)
{
    PeriodicTone t;
    t.rate = rate;
    // A one-second table: partials land within half a hertz of their pitch and
    // the second saw of each note sits one hertz above the first.
    t.loop = even_samples(1.0, rate);
    Noise noise(0x57AB + static_cast<uint32_t>(intervals[1]));
    for (int iv : intervals) {
        double hz = root_hz * exp2_fixed(iv / 12.0);
        int64_t k = cycles_in_loop(hz, t.loop, rate);
        add_saw_partials(t.partials, k, 1.0, next_phase(noise), t.loop, rate, 7500.0);
        add_saw_partials(t.partials, k + 1, 0.7, next_phase(noise), t.loop, rate, 7500.0);
    }
    t.sweep = falling_lowpass(rate, 900.0, 5500.0, 0.07, 1.4, 0.0005);
    std::vector<double> w = render_one_shot(t, even_samples(0.38, rate));
    shape_decay(w, rate, 0.002, 0.55);
    return w;
}

std::vector<double> choir_wave(double rate, double root_hz, int length, int loop)
{
    PeriodicTone t;
    t.rate = rate;
    t.loop = loop;
    t.length = length;
    Noise noise(0xC401);
    int64_t k = cycles_in_loop(root_hz, loop, rate);
    const int64_t offsets[4] = {-2, -1, 1, 2};
    for (int64_t off : offsets) add_saw_partials(t.partials, k + off, 1.0, next_phase(noise), loop, rate, 3900.0);
    add_saw_partials(t.partials, 2 * k + 1, 0.3, next_phase(noise), loop, rate, 3900.0);
    const int attack = length - loop;
    t.sweep = [attack](double hz, int i) {
        // An open "ah": formants near 750, 1150 and 2600 Hz over a soft tilt.
        double vowel = peak_gain(hz, 750.0, 160.0) + 0.6 * peak_gain(hz, 1150.0, 180.0) +
                       0.25 * peak_gain(hz, 2600.0, 300.0) + 0.12;
        double x = static_cast<double>(i) / attack;
        return vowel * lowpass_gain(hz, 3000.0, 0.7) * x;
    };
    return render_periodic(t);
}

}  // namespace tune
