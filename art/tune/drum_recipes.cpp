// Drum and cymbal recipes: pitch-swept sines, shaped noise and ringing
// inharmonic partials, rendered in the time domain with fixed-seed noise.
// Reads nothing global; each call returns a fresh waveform.
#include <cmath>

#include "recipes.h"
#include "synth.h"
#include "synth_math.h"

namespace tune {

namespace {

std::vector<double> blank(double rate, double seconds)
{
    size_t n = static_cast<size_t>(rate * seconds);
    return std::vector<double>(n, 0.0);
}

// Fades the last `seconds` linearly so no one-shot ends on a step.
void fade_tail(std::vector<double>& w, double rate, double seconds)
{
    size_t n = static_cast<size_t>(rate * seconds);
    if (n > w.size()) n = w.size();
    for (size_t i = 0; i < n; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / n;
}

}  // namespace

std::vector<double> kick_wave(double rate)
{
    std::vector<double> w = blank(rate, 0.32);
    Noise noise(0x4B1C);
    HighPass click_hp(900.0, rate);
    double phase = 0.0;
    double sweep = 1.0, fast = 1.0, body = 1.0, click = 1.0;
    const double d_sweep = decay_per_sample(0.25, rate);
    const double d_fast = decay_per_sample(0.02, rate);
    const double d_body = decay_per_sample(0.9, rate);
    const double d_click = decay_per_sample(0.025, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        double hz = 46.0 + 120.0 * sweep + 260.0 * fast;
        phase += hz / rate;
        // A short hold before the body decays gives the kick its weight.
        double env = i < static_cast<size_t>(0.03 * rate) ? 1.0 : body;
        double v = sin_turns(phase) * env;
        v += 1.0 * click * click_hp.run(noise.next());
        w[i] = soft_clip(1.8 * v);
        sweep *= d_sweep;
        fast *= d_fast;
        if (i >= static_cast<size_t>(0.03 * rate)) body *= d_body;
        click *= d_click;
    }
    fade_tail(w, rate, 0.04);
    return w;
}

std::vector<double> snare_wave(double rate)
{
    std::vector<double> w = blank(rate, 0.26);
    Noise noise(0x5A4E);
    SvFilter bright;
    bright.tune(5200.0, 0.8, rate);
    HighPass hp(900.0, rate);
    // A short crack of wide noise makes the hit stand out over a full mix.
    HighPass crack_hp(250.0, rate);
    double crack = 1.0;
    const double d_crack = decay_per_sample(0.05, rate);
    double p1 = 0.0, p2 = 0.0;
    double tone = 1.0, hiss = 1.0, drop = 1.0;
    const double d_tone = decay_per_sample(0.22, rate);
    const double d_hiss = decay_per_sample(0.32, rate);
    const double d_drop = decay_per_sample(0.03, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        // The body settles on A with its fifth above, in the tune's key.
        p1 += (220.0 + 70.0 * drop) / rate;
        p2 += (330.0 + 90.0 * drop) / rate;
        double body = (0.8 * sin_turns(p1) + 0.45 * sin_turns(p2)) * tone;
        bright.run(noise.next());
        double white = noise.next();
        double n = hp.run(bright.low + 0.6 * bright.band) * hiss;
        w[i] = soft_clip(1.8 * (0.75 * body + 0.9 * n + 0.7 * crack * crack_hp.run(white)));
        crack *= d_crack;
        tone *= d_tone;
        hiss *= d_hiss;
        drop *= d_drop;
    }
    fade_tail(w, rate, 0.05);
    return w;
}

std::vector<double> clap_wave(double rate)
{
    std::vector<double> w = blank(rate, 0.30);
    Noise noise(0xC1A9);
    SvFilter band;
    band.tune(1400.0, 1.0, rate);
    HighPass hp(600.0, rate);
    const double burst_decay = decay_per_sample(0.018, rate);
    const double tail_decay = decay_per_sample(0.36, rate);
    // Under the slaps a snare's crack and body, so the backbeat is heard in
    // every band from the low mids to the top.
    Noise crack_noise(0x5C4A);
    HighPass crack_hp(300.0, rate);
    const double crack_decay = decay_per_sample(0.12, rate);
    const double body_decay = decay_per_sample(0.15, rate);
    double crack = 1.0, body = 1.0, body_phase = 0.0;
    // Three quick slaps, then the room.
    const double starts[4] = {0.0, 0.009, 0.019, 0.029};
    double env[4] = {0.0, 0.0, 0.0, 0.0};
    for (size_t i = 0; i < w.size(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (i == static_cast<size_t>(starts[k] * rate)) env[k] = k < 3 ? 0.9 : 0.75;
            sum += env[k];
            env[k] *= k < 3 ? burst_decay : tail_decay;
        }
        band.run(noise.next());
        body_phase += 220.0 / rate;  // A, in the tune's key
        double layer = 0.45 * crack * crack_hp.run(crack_noise.next()) + 0.35 * body * sin_turns(body_phase);
        crack *= crack_decay;
        body *= body_decay;
        // Driven hard: a dense clap carries at the same peak.
        w[i] = soft_clip(2.2 * (hp.run(band.band) * sum + layer));
    }
    fade_tail(w, rate, 0.05);
    return w;
}

std::vector<double> hat_wave(double rate, double seconds, double decay)
{
    std::vector<double> w = blank(rate, seconds);
    Noise noise(0x4A77);
    SvFilter high;
    high.tune(7800.0, 0.9, rate);
    // Ringing metal: a cluster of inharmonic partials above the hiss.
    const double metal_hz[6] = {3211.0, 4757.0, 5776.0, 8168.0, 8437.0, 10502.0};
    double phase[6] = {0.1, 0.37, 0.61, 0.83, 0.29, 0.53};
    double env = 1.0;
    const double d = decay_per_sample(decay, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        double metal = 0.0;
        for (int k = 0; k < 6; ++k) {
            if (metal_hz[k] >= partial_ceiling * 0.5 * rate) continue;
            phase[k] += metal_hz[k] / rate;
            metal += sin_turns(phase[k]);
        }
        high.run(0.7 * noise.next() + 0.08 * metal);
        w[i] = (high.high + 0.3 * high.band) * env;
        env *= d;
    }
    fade_tail(w, rate, seconds * 0.2);
    return w;
}

std::vector<double> crash_wave(double rate, double seconds)
{
    std::vector<double> w = blank(rate, seconds);
    Noise noise(0xC7A5);
    SvFilter shimmer;
    shimmer.tune(6500.0, 0.7, rate);
    HighPass hp(2800.0, rate);
    const double ring_hz[8] = {2143.0, 2987.0, 3571.0, 4419.0, 5231.0, 6229.0, 7043.0, 8761.0};
    double phase[8] = {0.0, 0.21, 0.47, 0.13, 0.71, 0.39, 0.93, 0.57};
    double env = 1.0, splash = 1.0, ring = 1.0;
    const double d = decay_per_sample(1.8, rate);
    const double d_splash = decay_per_sample(0.25, rate);
    const double d_ring = decay_per_sample(0.7, rate);
    const size_t attack = static_cast<size_t>(0.004 * rate);
    for (size_t i = 0; i < w.size(); ++i) {
        double metal = 0.0;
        for (int k = 0; k < 8; ++k) {
            if (ring_hz[k] >= partial_ceiling * 0.5 * rate) continue;
            phase[k] += ring_hz[k] / rate;
            metal += sin_turns(phase[k]);
        }
        shimmer.run(noise.next());
        double a = i < attack ? static_cast<double>(i) / attack : 1.0;
        // The splash of the hit over a long, brighter wash.
        double wash = hp.run(0.7 * shimmer.band + shimmer.high);
        w[i] = a * (wash * (0.45 * env + 0.55 * splash) + 0.04 * metal * ring);
        env *= d;
        splash *= d_splash;
        ring *= d_ring;
    }
    fade_tail(w, rate, seconds * 0.35);
    return w;
}

std::vector<double> tom_wave(double rate)
{
    std::vector<double> w = blank(rate, 0.36);
    Noise noise(0x7031);
    double phase = 0.0, sweep = 1.0, env = 1.0, hit = 1.0;
    const double d_sweep = decay_per_sample(0.25, rate);
    const double d_env = decay_per_sample(0.7, rate);
    const double d_hit = decay_per_sample(0.02, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        phase += (98.0 + 70.0 * sweep) / rate;
        w[i] = soft_clip(1.5 * (sin_turns(phase) * env + 0.45 * hit * noise.next()));
        sweep *= d_sweep;
        env *= d_env;
        hit *= d_hit;
    }
    fade_tail(w, rate, 0.06);
    return w;
}

}  // namespace tune
