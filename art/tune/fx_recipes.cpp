// Recipes of the transition sounds: a looped band of noise that the score
// sweeps upward with portamento into a riser, and a sub boom for the downbeats
// that open sections.
#include "recipes.h"
#include "synth.h"
#include "synth_math.h"

namespace tune {

std::vector<double> riser_wave(double rate, int loop)
{
    PeriodicTone t;
    t.rate = rate;
    t.loop = loop;
    t.length = loop;
    Noise noise(0x2153);
    // Every cycle count from 250 Hz to the ceiling with a random phase: noise
    // that repeats exactly once per loop, tilted towards the middle of the band.
    for (int64_t c = 1; static_cast<double>(c) * rate / loop < partial_ceiling * 0.5 * rate; ++c) {
        double hz = static_cast<double>(c) * rate / loop;
        if (hz < 250.0) continue;
        double amp = peak_gain(hz, 1400.0, 900.0);
        t.partials.push_back(Partial{c, amp, 0.5 + 0.5 * noise.next()});
    }
    return render_periodic(t);
}

std::vector<double> boom_wave(double rate)
{
    size_t n = static_cast<size_t>(1.3 * rate);
    n -= n % 2;
    std::vector<double> w(n);
    Noise noise(0xB003);
    SvFilter dull;
    dull.tune(320.0, 0.9, rate);
    double phase = 0.0, sweep = 1.0, env = 1.0, hit = 1.0;
    const double d_sweep = decay_per_sample(0.9, rate);
    const double d_env = decay_per_sample(2.2, rate);
    const double d_hit = decay_per_sample(0.35, rate);
    for (size_t i = 0; i < n; ++i) {
        phase += (36.0 + 64.0 * sweep) / rate;
        dull.run(noise.next());
        w[i] = soft_clip(1.6 * (sin_turns(phase) * env + 0.8 * dull.low * hit));
        sweep *= d_sweep;
        env *= d_env;
        hit *= d_hit;
    }
    for (size_t i = 0; i < n / 5; ++i) w[n - 1 - i] *= static_cast<double>(i) / (n / 5);
    return w;
}

}  // namespace tune
