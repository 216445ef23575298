// Additive rendering of looped tones. Every partial completes a whole number
// of cycles in the loop, so the loop joins seamlessly; phases are looked up in
// a one-loop sine table by exact integer arithmetic, so the tone never drifts.
#include <cmath>

#include "synth.h"
#include "synth_math.h"

namespace tune {

int64_t cycles_in_loop(double hz, int loop, double rate)
{
    double c = round_half_even(hz * loop / rate);
    return c < 1.0 ? 1 : static_cast<int64_t>(c);
}

void add_saw_partials(std::vector<Partial>& parts, int64_t cycles, double amp, double phase, int loop, double rate,
                      double max_hz, bool odd_only)
{
    double nyquist_cycles = 0.5 * loop;
    for (int64_t h = 1;; ++h) {
        if (odd_only && h % 2 == 0) continue;
        int64_t c = cycles * h;
        double hz = static_cast<double>(c) * rate / loop;
        if (hz > max_hz || static_cast<double>(c) >= nyquist_cycles * partial_ceiling) break;
        // A saw's harmonics alternate in sign; a square has only the odd ones.
        double sign = (odd_only || h % 2 == 1) ? 1.0 : -1.0;
        parts.push_back(Partial{c, sign * amp / static_cast<double>(h), phase * static_cast<double>(h)});
    }
}

std::vector<double> render_periodic(const PeriodicTone& t)
{
    const int n = t.loop;
    const int attack = t.length - t.loop;
    std::vector<double> table(n);
    for (int m = 0; m < n; ++m) table[m] = sin_turns(static_cast<double>(m) / n);

    struct Prepared {
        int64_t step;
        int64_t start;
        double hz;
        double steady;
    };
    std::vector<Prepared> prep;
    for (const Partial& p : t.partials) {
        double ph = p.phase - std::floor(p.phase);
        int64_t start = static_cast<int64_t>(round_half_even(ph * n)) % n;
        double hz = static_cast<double>(p.cycles) * t.rate / n;
        prep.push_back(Prepared{p.cycles % n, start, hz, p.amp * (t.sweep ? t.sweep(hz, attack) : 1.0)});
    }

    // The steady loop, and the upward zero crossing nearest to zero in it.
    std::vector<double> loop_wave(n, 0.0);
    for (const Prepared& p : prep) {
        int64_t idx = p.start;
        for (int m = 0; m < n; ++m) {
            loop_wave[m] += p.steady * table[idx];
            idx += p.step;
            if (idx >= n) idx -= n;
        }
    }
    int shift = 0;
    double best = 1e300;
    for (int m = 0; m < n; ++m) {
        double prev = loop_wave[(m + n - 1) % n];
        if (prev < 0.0 && loop_wave[m] >= 0.0 && loop_wave[m] < best) {
            best = loop_wave[m];
            shift = m;
        }
    }

    // Sample j plays loop time j - attack + shift, so the loop starts at the
    // crossing and the attack leads into it with every phase continuous.
    std::vector<double> out(t.length, 0.0);
    int64_t first = ((static_cast<int64_t>(shift) - attack) % n + n) % n;
    for (size_t k = 0; k < prep.size(); ++k) {
        const Prepared& p = prep[k];
        int64_t idx = (p.start + (p.step * first) % n) % n;
        for (int j = 0; j < t.length; ++j) {
            double amp = p.steady;
            if (j < attack && t.sweep) amp = t.partials[k].amp * t.sweep(p.hz, j);
            out[j] += amp * table[idx];
            idx += p.step;
            if (idx >= n) idx -= n;
        }
    }
    return out;
}

std::vector<double> render_one_shot(PeriodicTone tone, int keep)
{
    tone.length = keep + tone.loop;
    std::vector<double> out = render_periodic(tone);
    out.resize(keep);
    return out;
}

}  // namespace tune
