// Rates, pitches, filters, envelopes, saturation and the 8-bit conversion
// shared by the instrument recipes. Pure functions over their arguments.
#include <cmath>
#include <stdexcept>

#include "synth.h"
#include "synth_math.h"

namespace tune {

namespace {
// Turns pitches into frequencies, shapes waves held as doubles and packs them into signed 8-bit
// samples. Filtering comes in two forms: gain formulas evaluated per frequency, which
// falling_lowpass sweeps over time, and filters run sample by sample. The latter carry state
// between calls, so samples must arrive in order, and SvFilter::run relies on coefficients from
// tune. make_sample comes last, since it normalises and rounds.
constexpr double paula_clock = 7093789.2;
}

double note_rate(int note) { return paula_clock / (2.0 * note_period(note)); }

double pitch_hz(double midi) { return 440.0 * exp2_fixed((midi - 69.0) / 12.0); }

int even_samples(double seconds, double rate)
{
    int n = static_cast<int>(seconds * rate);
    return n - (n % 2);
}

double peak_gain(double hz, double centre, double width)
{
    double d = (hz - centre) / width;
    return 1.0 / (1.0 + d * d);
}

double lowpass_gain(double hz, double cutoff, double q)
{
    // At the cutoff r is 1 and a is 0, so the gain equals q.
    double r = hz / cutoff;
    double a = 1.0 - r * r;
    double b = r / q;
    return 1.0 / std::sqrt(a * a + b * b);
}

std::function<double(double, int)> falling_lowpass(double rate, double base, double range, double tau, double q,
                                                   double rise)
{
    // Captures by value because the closure outlives this call's arguments.
    return [=](double hz, int index) {
        double s = index / rate;
        double cutoff = base + range * exp_fixed(-s / tau);
        double fade = s < rise ? s / rise : 1.0;
        return fade * lowpass_gain(hz, cutoff, q);
    };
}

void SvFilter::tune(double cutoff, double q, double rate)
{
    double turns = cutoff / (2.0 * rate);
    // tan reaches infinity at a quarter turn, so the cap keeps g finite for high cutoffs.
    if (turns > 0.245) turns = 0.245;
    double g = sin_turns(turns) / cos_turns(turns);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void SvFilter::run(double in)
{
    double v3 = in - s2;
    double v1 = a1 * s1 + a2 * v3;
    double v2 = s2 + a2 * s1 + a3 * v3;
    // Both states advance only after v1 and v2 have been computed from the old ones.
    s1 = 2.0 * v1 - s1;
    s2 = 2.0 * v2 - s2;
    low = v2;
    band = v1;
    high = in - k * v1 - v2;
}

HighPass::HighPass(double cutoff, double rate)
{
    double rc = 1.0 / (2.0 * pi * cutoff);
    double dt = 1.0 / rate;
    a = rc / (rc + dt);
}

double HighPass::run(double in)
{
    out = a * (out + in - last_in);
    last_in = in;
    return out;
}

double soft_clip(double x)
{
    // At 3 the ratio below is 3 * 36 / 108 = 1, so the clamp joins without a step.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    // x(27 + x^2)/(27 + 9x^2): a rational approximation of tanh, exact at +-3.
    double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

void shape_decay(std::vector<double>& w, double rate, double attack, double seconds)
{
    const double d = decay_per_sample(seconds, rate);
    const size_t rise = static_cast<size_t>(attack * rate);
    double env = 1.0;
    for (size_t i = 0; i < w.size(); ++i) {
        // A zero attack gives rise 0, and the comparison then avoids dividing by it.
        double a = i < rise ? static_cast<double>(i) / rise : 1.0;
        w[i] *= a * env;
        env *= d;
    }
    size_t tail = w.size() * 15 / 100;
    // Counts back from the end: with 1000 samples the last is multiplied by 0 and the 150th from
    // the end by 149/150.
    for (size_t i = 0; i < tail; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / tail;
}

Sample make_sample(const std::vector<double>& wave, int loop, int volume, double peak, bool dither)
{
    double top = 0.0;
    for (double v : wave) top = std::fabs(v) > top ? std::fabs(v) : top;
    double scale = top > 0.0 ? peak * 127.0 / top : 0.0;

    Sample s;
    s.volume = volume;
    size_t n = wave.size();
    size_t lead = 0;
    // A one-shot starts with two zero samples, which shift the wave along.
    if (loop == 0) lead = 2;
    size_t total = n + lead;
    if (total % 2) ++total;
    s.data.assign(total, 0);
    Noise noise(0xD17E);
    for (size_t i = 0; i < n; ++i) {
        double v = wave[i] * scale;
        // Silence stays silent: only sound is dithered.
        if (dither && v != 0.0) v += 0.5 * (noise.next() + noise.next());
        v = round_half_even(v);
        // Dither can push a full-scale 127 up to 128, which int8_t cannot hold.
        if (v > 127.0) v = 127.0;
        if (v < -128.0) v = -128.0;
        s.data[lead + i] = static_cast<int8_t>(v);
    }
    if (loop > 0) {
        // The header counts words, so a looped wave must come in whole words.
        if (n % 2 != 0 || loop % 2 != 0 || static_cast<size_t>(loop) > n) throw std::invalid_argument("loop in words");
        s.loop_length = static_cast<uint32_t>(loop);
        // The loop is the wave's last samples; lead is 0 here, so wave and data indices agree.
        s.loop_start = static_cast<uint32_t>(n - loop);
    }
    return s;
}

}  // namespace tune
