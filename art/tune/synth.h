// Building blocks of the instrument recipes: playback rates of the module's
// notes, a periodic additive renderer for looped tones, a few filters, and
// the conversion of a rendered waveform into an 8-bit module sample.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mod_module.h"

namespace tune {

// Playback rate in Hz of a sample played at a note index (PAL timing):
// C-2 (index 12) plays about 8,287 Hz.
double note_rate(int note);

// The highest partial a recipe writes, as a share of its sample's Nyquist
// frequency. The player's interpolation leaves images mirrored about the
// sample's Nyquist; kept this low, they land where the interpolator damps them.
constexpr double partial_ceiling = 0.7;

constexpr int note_c1 = 0;
constexpr int note_c2 = 12;
constexpr int note_c3 = 24;

// Frequency in Hz of an equal-tempered pitch, 69 = A 440 (MIDI numbering).
double pitch_hz(double midi);

// One sine partial of a periodic tone: `cycles` whole periods in the loop,
// amplitude, and starting phase in turns.
struct Partial {
    int64_t cycles;
    double amp;
    double phase;
};

// A tone that is exactly periodic over `loop` samples, rendered into `length`
// samples whose last `loop` samples form the loop. Before the loop, each
// partial's amplitude is scaled by sweep(partial frequency in Hz, sample index);
// from the loop on the gain stays at its value at the loop's first sample. The
// loop is rotated so that it begins at an upward zero crossing.
struct PeriodicTone {
    int length = 0;
    int loop = 0;
    double rate = 8287.0;
    std::vector<Partial> partials;
    std::function<double(double hz, int index)> sweep;
};
std::vector<double> render_periodic(const PeriodicTone& tone);

// Whole cycles of `hz` closest to fitting in `loop` samples at `rate`.
int64_t cycles_in_loop(double hz, int loop, double rate);

// Adds the harmonics of a band-limited sawtooth (or, with odd_only, a square)
// of `cycles` per loop, as many as stay below `max_hz` and the ceiling.
void add_saw_partials(std::vector<Partial>& parts, int64_t cycles, double amp, double phase, int loop, double rate,
                      double max_hz, bool odd_only = false);

// Even sample count of `seconds` at `rate`, rounded down.
int even_samples(double seconds, double rate);

// A resonance peak of height 1 at `centre` Hz, `width` Hz to its half points.
double peak_gain(double hz, double centre, double width);

// Magnitude of a two-pole resonant low-pass at frequency hz.
double lowpass_gain(double hz, double cutoff, double q);

// A PeriodicTone sweep: a resonant low-pass whose cutoff falls from
// base + range towards base with time constant `tau` seconds, under a linear
// fade-in of `rise` seconds.
std::function<double(double, int)> falling_lowpass(double rate, double base, double range, double tau, double q,
                                                   double rise);

// Trapezoidal state-variable filter, stable at any cutoff below Nyquist;
// run sample by sample, it leaves its three outputs in low, band and high.
struct SvFilter {
    double low = 0, band = 0, high = 0;
    double a1 = 0, a2 = 0, a3 = 0, k = 1;
    double s1 = 0, s2 = 0;
    void tune(double cutoff, double q, double rate);
    void run(double in);
};

// One-pole high-pass for removing rumble and DC.
struct HighPass {
    double a = 0, last_in = 0, out = 0;
    HighPass(double cutoff, double rate);
    double run(double in);
};

// Gentle saturation that keeps |x| below 1.
double soft_clip(double x);

// Normalises a waveform to the 8-bit range (peak at `peak` of full scale)
// and makes the module sample: length rounded up to an even count, a loop
// over the last `loop` samples if loop > 0, else a one-shot whose first
// two bytes are zero. With `dither`, fixed-seed triangular noise of one step
// is added before rounding, so quiet tails hiss softly instead of buzzing.
Sample make_sample(const std::vector<double>& wave, int loop, int volume, double peak = 0.98, bool dither = false);

// Renders a tone whose partials are laid out on a loop of `tone.loop`
// samples and keeps the first `keep` samples, with the sweep applied to all
// of them: for one-shots whose timbre changes to the very end.
std::vector<double> render_one_shot(PeriodicTone tone, int keep);

// Multiplies a wave by an exponential decay to -60 dB in `seconds` after a
// linear attack of `attack` seconds, and fades its last 15% out.
void shape_decay(std::vector<double>& w, double rate, double attack, double seconds);

}  // namespace tune
