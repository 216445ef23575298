// Recipes of the pitched voices: filtered saw bass, resonant acid bass,
// detuned saw lead, pulse pluck and an inharmonic bell. All are additive, so
// they stay band-limited at every note they are played at.
#include "recipes.h"
#include "synth.h"
#include "synth_math.h"

namespace tune {

namespace {

// Seconds since the start of the wave.
double seconds_at(int index, double rate) { return index / rate; }

}  // namespace

std::vector<double> bass_wave(double rate, double root_hz, int& loop)
{
    loop = 1014;
    PeriodicTone t;
    t.rate = rate;
    t.loop = loop;
    t.length = even_samples(0.2, rate) + loop;
    int64_t k = cycles_in_loop(root_hz, loop, rate);
    add_saw_partials(t.partials, k, 1.0, 0.0, loop, rate, 3800.0);
    // Extra fundamental keeps the low end round under the filtered saw.
    t.partials.push_back(Partial{k, 0.9, 0.0});
    t.sweep = falling_lowpass(rate, 320.0, 2600.0, 0.05, 1.3, 0.003);
    return render_periodic(t);
}

std::vector<double> acid_wave(double rate, double root_hz)
{
    PeriodicTone t;
    t.rate = rate;
    t.loop = 1014;
    int64_t k = cycles_in_loop(root_hz, t.loop, rate);
    add_saw_partials(t.partials, k, 1.0, 0.0, t.loop, rate, 3900.0);
    // A high resonance makes the squelch.
    t.sweep = falling_lowpass(rate, 380.0, 3000.0, 0.07, 4.5, 0.002);
    std::vector<double> w = render_one_shot(t, even_samples(0.3, rate));
    shape_decay(w, rate, 0.0, 0.9);
    return w;
}

std::vector<double> lead_wave(double rate, double root_hz, int& loop)
{
    loop = 8300;
    PeriodicTone t;
    t.rate = rate;
    t.loop = loop;
    t.length = even_samples(0.06, rate) + loop;
    int64_t k = cycles_in_loop(root_hz, loop, rate);
    // Three saws a cycle per loop apart: a slow, even chorus.
    add_saw_partials(t.partials, k, 1.0, 0.0, loop, rate, 4000.0);
    add_saw_partials(t.partials, k - 1, 0.7, 0.31, loop, rate, 4000.0);
    add_saw_partials(t.partials, k + 1, 0.7, 0.67, loop, rate, 4000.0);
    add_saw_partials(t.partials, k / 2, 0.25, 0.11, loop, rate, 1200.0, true);
    t.sweep = falling_lowpass(rate, 2600.0, 2500.0, 0.03, 0.9, 0.004);
    return render_periodic(t);
}

std::vector<double> pluck_wave(double rate, double root_hz)
{
    PeriodicTone t;
    t.rate = rate;
    // A one-second table keeps the pitch within a cent.
    t.loop = even_samples(1.0, rate);
    int64_t k = cycles_in_loop(root_hz, t.loop, rate);
    // A 30% pulse: odd and even harmonics with a hollow colour.
    for (int64_t h = 1; static_cast<double>(k * h) * rate / t.loop < partial_ceiling * 0.5 * rate; ++h) {
        double amp = sin_turns(0.5 * 0.3 * h) / static_cast<double>(h);
        t.partials.push_back(Partial{k * h, amp, 0.0});
    }
    t.sweep = falling_lowpass(rate, 700.0, 4200.0, 0.06, 1.1, 0.0005);
    std::vector<double> w = render_one_shot(t, even_samples(0.5, rate));
    shape_decay(w, rate, 0.002, 0.7);
    return w;
}

std::vector<double> bell_wave(double rate, double root_hz)
{
    PeriodicTone t;
    t.rate = rate;
    int keep = even_samples(1.4, rate);
    t.loop = keep;
    // Partial ratios of a struck bar; the higher ones die away faster.
    const double ratio[6] = {1.0, 2.0, 2.76, 4.07, 5.40, 8.93};
    const double amp[6] = {1.0, 0.45, 0.55, 0.25, 0.18, 0.08};
    for (int p = 0; p < 6; ++p) {
        if (root_hz * ratio[p] > partial_ceiling * 0.5 * rate) continue;
        t.partials.push_back(Partial{cycles_in_loop(root_hz * ratio[p], t.loop, rate), amp[p], 0.0});
    }
    t.sweep = [rate, root_hz](double hz, int i) {
        double s = seconds_at(i, rate);
        double life = 1.6 * root_hz / hz;
        double rise = s < 0.002 ? s / 0.002 : 1.0;
        return rise * exp_fixed(-s / (life * 0.35));
    };
    std::vector<double> w = render_one_shot(t, keep);
    shape_decay(w, rate, 0.0, 1.6);
    return w;
}

}  // namespace tune
