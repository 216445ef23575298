// Loudness, true peak, band balance and onset strength of a rendered tune.
// The K-weighting filters are designed for the signal's own rate from their
// analogue prototypes, so any output rate measures the same. Reads only the
// samples passed in.
#include "audio_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace tune {

namespace {

// Measures spans of a stereo signal for loudness, peak, spectrum and onsets. For loudness, samples
// go through to_stereo and then k_weighted; integrated_loudness, loudness_range and
// short_term_loudness take that filtered signal as it is and share block_powers and lufs_of. The
// other measurements filter nothing themselves, and band_powers and onset_curve share hann and
// fft. onset_near reads the list onset_curve returns, and both must use the same hop and window
// constants. Nothing is kept between calls, since filter histories live in local objects.
constexpr double pi = 3.14159265358979323846;

// A second-order section with its coefficients already divided by a0. The histories start at zero
// and carry over from sample to sample, so each channel needs an object of its own.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x)
    {
        // The feedback terms are subtracted, so a1 and a2 hold the denominator's own signs.
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value is moved first; the other way round, x2 would receive the new sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The high-shelf that models the head (+4 dB above about 1.7 kHz).
Biquad shelf_filter(double rate)
{
    const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    // The tangent prewarps the corner for the bilinear transform, so it lands on f0 at any rate;
    // at 48000 k is about 0.1105. The corner must lie below half the rate, where the tangent runs
    // off to infinity.
    double k = std::tan(pi * f0 / rate);
    // About 1.585 as an amplitude ratio. The coefficients below give a gain of exactly 1 at 0 Hz
    // and vh at half the rate.
    double vh = std::pow(10.0, gain_db / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The high-pass that discounts the lowest bass.
Biquad rlb_filter(double rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(pi * f0 / rate);
    double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset is removed completely. It is not
    // divided by a0, which leaves a gain of a0 at half the rate, about 1.005 at 48000.
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufs_of(double mean_square)
{
    // Silence maps to minus infinity, which fails every "greater than gate" test in the callers. A
    // mean square of 1, as from unweighted full-scale sines in both channels, gives -0.691.
    return mean_square > 0.0 ? -0.691 + 10.0 * std::log10(mean_square) : -std::numeric_limits<double>::infinity();
}

// Mean squares (summed over both channels) of blocks of `block` frames
// starting every `hop` frames inside [first, first + count).
std::vector<double> block_powers(const Stereo& k, size_t first, size_t count, size_t block, size_t hop)
{
    std::vector<double> out;
    // Only whole blocks count: a tail shorter than a block is dropped, and a span shorter than one
    // block gives an empty list.
    for (size_t start = first; start + block <= first + count && start + block <= k.left.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i) sum += k.left[i] * k.left[i] + k.right[i] * k.right[i];
        out.push_back(sum / static_cast<double>(block));
    }
    return out;
}

// In-place forward transform without scaling; callers divide by the window's full-scale power
// instead. The length must be a power of two, as the bit reversal and the doubling of len both
// rely on it.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Puts the input in bit-reversed order. j counts with its carry running down from the top bit:
    // for n = 8 it goes 4, 2, 6, 1 while i goes 1, 2, 3, 4. Testing i < j swaps each pair once;
    // without it the second visit would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w_len = std::polar(1.0, -2.0 * pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            // The twiddle factor restarts at 1 for each group, so rounding from the repeated
            // multiplication builds up over len / 2 steps at most.
            std::complex<double> w = 1.0;
            for (size_t j = 0; j < len / 2; ++j) {
                std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= w_len;
            }
        }
    }
}

std::vector<double> hann(size_t n)
{
    std::vector<double> w(n);
    // Dividing by n rather than n - 1 makes the window periodic: it sums to n / 2, and copies half
    // a window apart add up to 1.
    for (size_t i = 0; i < n; ++i) w[i] = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / n);
    return w;
}

}  // namespace

Stereo to_stereo(const std::vector<int16_t>& interleaved, int rate)
{
    Stereo s;
    s.rate = rate;
    // Halving rounds down, so an unpaired last sample is ignored.
    s.left.resize(interleaved.size() / 2);
    s.right.resize(interleaved.size() / 2);
    for (size_t i = 0; i < s.left.size(); ++i) {
        // -32768 becomes exactly -1, while 32767 stays just below 1.
        s.left[i] = interleaved[2 * i] / 32768.0;
        s.right[i] = interleaved[2 * i + 1] / 32768.0;
    }
    return s;
}

Stereo k_weighted(const Stereo& s)
{
    Stereo k;
    k.rate = s.rate;
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double>& in = ch == 0 ? s.left : s.right;
        std::vector<double>& out = ch == 0 ? k.left : k.right;
        // New filters for each channel keep the left channel's history out of the right. The whole
        // signal is filtered before spans are chosen, so a span in mid-tune starts with settled
        // filters.
        Biquad shelf = shelf_filter(s.rate), rlb = rlb_filter(s.rate);
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) out[i] = rlb.run(shelf.run(in[i]));
    }
    return k;
}

double integrated_loudness(const Stereo& k, size_t first, size_t count)
{
    // At 48000 this is 19200 frames every 4800, so neighbouring blocks overlap by three quarters.
    const size_t block = static_cast<size_t>(0.4 * k.rate), hop = block / 4;
    std::vector<double> powers = block_powers(k, first, count, block, hop);
    // Averages powers, not decibels, over the blocks louder than the threshold. Returns 0 when
    // none passes.
    auto gated_mean = [&](double threshold) {
        double sum = 0.0;
        size_t n = 0;
        for (double p : powers) {
            if (lufs_of(p) > threshold) {
                sum += p;
                ++n;
            }
        }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    double ungated = gated_mean(-70.0);
    // Without this exit the mean of 0 would put the relative gate at minus infinity, and the quiet
    // blocks just refused would be let in.
    if (ungated <= 0.0) return -std::numeric_limits<double>::infinity();
    // The second gate hangs on the first mean: with a first mean of -14 LUFS, blocks at or below
    // -24 are left out.
    return lufs_of(gated_mean(lufs_of(ungated) - 10.0));
}

double loudness_range(const Stereo& k, size_t first, size_t count)
{
    const size_t block = static_cast<size_t>(3 * k.rate), hop = static_cast<size_t>(0.1 * k.rate);
    std::vector<double> powers = block_powers(k, first, count, block, hop);
    std::vector<double> above;
    double sum = 0.0;
    for (double p : powers) {
        if (lufs_of(p) > -70.0) {
            above.push_back(p);
            sum += p;
        }
    }
    // Also the result for a span shorter than three seconds, which yields no block.
    if (above.empty()) return 0.0;
    // The loudest block is never below the mean, so it passes a gate 20 dB under it. kept
    // therefore has at least one entry, which percentile needs for its size() - 1.
    double gate = lufs_of(sum / static_cast<double>(above.size())) - 20.0;
    std::vector<double> kept;
    for (double p : above) {
        if (lufs_of(p) > gate) kept.push_back(lufs_of(p));
    }
    std::sort(kept.begin(), kept.end());
    // Interpolates between sorted neighbours: with 11 values, 0.95 falls at 9.5, halfway between
    // entries 9 and 10, and 0.10 falls on entry 1.
    auto percentile = [&](double q) {
        double at = q * static_cast<double>(kept.size() - 1);
        size_t lo = static_cast<size_t>(at);
        size_t hi = std::min(lo + 1, kept.size() - 1);
        return kept[lo] + (kept[hi] - kept[lo]) * (at - static_cast<double>(lo));
    };
    return percentile(0.95) - percentile(0.10);
}

double short_term_loudness(const Stereo& k, size_t end)
{
    const size_t block = static_cast<size_t>(3 * k.rate);
    // Near the start of the tune the block shrinks to the frames there are, from frame 0 to `end`.
    size_t first = end > block ? end - block : 0;
    // Block and hop both equal the span, so one block at most comes back; an `end` past the signal
    // gives none.
    std::vector<double> p = block_powers(k, first, end - first, end - first, end - first);
    return p.empty() ? -std::numeric_limits<double>::infinity() : lufs_of(p[0]);
}

double true_peak(const Stereo& s, size_t first, size_t count)
{
    // A Kaiser-windowed sinc of 48 taps per phase, cut at the original Nyquist.
    constexpr int factor = 4, taps = 48;
    constexpr double beta = 8.0;
    // Power series of the modified Bessel function I0. The largest argument is beta = 8, whose
    // terms shrink once m passes 4, so 29 steps leave a negligible remainder.
    auto bessel0 = [](double x) {
        double sum = 1.0, term = 1.0;
        for (int m = 1; m < 30; ++m) {
            term *= (x / (2.0 * m)) * (x / (2.0 * m));
            sum += term;
        }
        return sum;
    };
    std::array<std::array<double, taps>, factor> phase{};
    for (int p = 0; p < factor; ++p) {
        for (int t = 0; t < taps; ++t) {
            double x = (t - taps / 2 + 1) + static_cast<double>(p) / factor;  // distance in input samples
            // x is exactly 0 at phase 0, tap 23, where the quotient would be 0 / 0. At phase 0 the
            // other taps fall on the sinc's zeros, so that phase gives back the input samples.
            double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
            double r = x / (taps / 2.0);
            double win = std::fabs(r) >= 1.0 ? 0.0 : bessel0(beta * std::sqrt(1.0 - r * r)) / bessel0(beta);
            phase[p][t] = sinc * win;
        }
    }
    double top = 0.0;
    const size_t n = s.left.size();
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double>& in = ch == 0 ? s.left : s.right;
        for (size_t i = first; i < first + count && i < n; ++i) {
            for (int p = 0; p < factor; ++p) {
                double v = 0.0;
                for (int t = 0; t < taps; ++t) {
                    // Output between input i and i + 1 at fraction p / factor.
                    long j = static_cast<long>(i) + (taps / 2 - 1) - t;
                    // Frames outside the signal count as silence, but those just outside the span
                    // are still used, so a span's edges are not measured as cuts.
                    if (j >= 0 && static_cast<size_t>(j) < n) v += in[static_cast<size_t>(j)] * phase[p][t];
                }
                top = std::max(top, std::fabs(v));
            }
        }
    }
    return top;
}

BandPowers band_powers(const Stereo& s, size_t first, size_t count)
{
    constexpr size_t window = 8192;
    const std::vector<double> w = hann(window);
    double window_sum = 0.0;
    for (double v : w) window_sum += v;
    // Squared magnitude in its own bin of a full-scale sine centred on that bin: half the window's
    // sum, squared, or 2048 squared for this window.
    const double full_scale = 0.25 * window_sum * window_sum;
    BandPowers out;
    std::array<double, band_count>& left = out.left;
    std::array<double, band_count>& right = out.right;
    size_t spectra = 0;
    std::vector<std::complex<double>> a(window), b(window);
    for (size_t start = first; start + window <= first + count && start + window <= s.left.size();
         start += window / 2) {
        for (size_t i = 0; i < window; ++i) {
            a[i] = s.left[start + i] * w[i];
            b[i] = s.right[start + i] * w[i];
        }
        fft(a);
        fft(b);
        ++spectra;
        for (size_t band = 0; band < octave_centres.size(); ++band) {
            double lo = octave_centres[band] / std::sqrt(2.0), hi = octave_centres[band] * std::sqrt(2.0);
            // Starts at bin 1 to leave out any constant offset.
            for (size_t bin = 1; bin < window / 2; ++bin) {
                double hz = static_cast<double>(bin) * s.rate / window;
                // The upper edge is excluded so that neighbouring octaves do not share a bin. At
                // 48000 a bin is about 5.86 Hz wide, and the lowest band, 22.1 to 44.2 Hz, takes
                // bins 4 to 7.
                if (hz < lo || hz >= hi) continue;
                left[band] += std::norm(a[bin]);
                right[band] += std::norm(b[bin]);
            }
        }
    }
    for (size_t band = 0; band < octave_centres.size(); ++band) {
        // A span too short for a single window has no spectra and reports zero power.
        double scale = spectra ? 1.0 / (full_scale * static_cast<double>(spectra)) : 0.0;
        left[band] *= scale;
        right[band] *= scale;
    }
    return out;
}

std::array<double, band_count> band_balance(const Stereo& s, size_t first, size_t count)
{
    BandPowers p = band_powers(s, first, count);
    std::array<double, band_count> out{};
    for (size_t band = 0; band < out.size(); ++band) {
        // A band with no power on one side reads 0, the same as an even one, which keeps
        // infinities out of the result.
        out[band] = p.left[band] > 0.0 && p.right[band] > 0.0 ? 10.0 * std::log10(p.left[band] / p.right[band]) : 0.0;
    }
    return out;
}

Stereo low_passed(const Stereo& s, double hz)
{
    // Two second-order sections whose Qs make up a Butterworth response.
    const double qs[2] = {0.5411961001461970, 1.3065629648763766};
    double k = std::tan(pi * hz / s.rate);
    Stereo out;
    out.rate = s.rate;
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double>& in = ch == 0 ? s.left : s.right;
        std::vector<double>& o = ch == 0 ? out.left : out.right;
        o = in;
        for (double q : qs) {
            double a0 = 1.0 + k / q + k * k;
            // The numerator is k * k times 1, 2, 1, which gives a gain of 1 at 0 Hz. The second
            // section runs over the first one's output, in place.
            Biquad f{k * k / a0, 2.0 * k * k / a0, k * k / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
            for (double& v : o) v = f.run(v);
        }
    }
    return out;
}

SidePowers side_powers(const Stereo& s, size_t first, size_t count)
{
    SidePowers p;
    size_t end = std::min(first + count, s.left.size());
    for (size_t i = first; i < end; ++i) {
        p.left += s.left[i] * s.left[i];
        p.right += s.right[i] * s.right[i];
    }
    // A span that is empty or starts past the signal keeps the zeros instead of dividing by zero.
    if (end > first) {
        p.left /= static_cast<double>(end - first);
        p.right /= static_cast<double>(end - first);
    }
    return p;
}

double side_to_mid(const Stereo& s, size_t first, size_t count)
{
    double mid = 0.0, side = 0.0;
    for (size_t i = first; i < first + count && i < s.left.size(); ++i) {
        // Sound in one channel only makes m and d equal in size, which comes out as 0 dB.
        double m = 0.5 * (s.left[i] + s.right[i]), d = 0.5 * (s.left[i] - s.right[i]);
        mid += m * m;
        side += d * d;
    }
    if (mid <= 0.0) return 0.0;
    return side > 0.0 ? 10.0 * std::log10(side / mid) : -std::numeric_limits<double>::infinity();
}

std::vector<double> onset_curve(const Stereo& s)
{
    // Third-octave bands from 40 Hz to 12.7 kHz, so the low drums count as
    // much as the cymbals; levels in dB with an 80 dB floor.
    const size_t window = onset_window;
    const std::vector<double> w = hann(window);
    double window_sum = 0.0;
    for (double v : w) window_sum += v;
    const double full_scale = 0.25 * window_sum * window_sum;
    std::vector<std::pair<size_t, size_t>> bands;
    for (int k = 0; k < 25; ++k) {
        // Both edges round up, so each band starts where the one before ended. At 48000 a bin is
        // 23.4 Hz: band 0 takes bin 2, band 1 runs from 3 to 3 and is skipped, band 2 takes bin 3.
        size_t lo = static_cast<size_t>(std::ceil(40.0 * std::pow(2.0, k / 3.0) * window / s.rate));
        size_t hi = static_cast<size_t>(std::ceil(40.0 * std::pow(2.0, (k + 1) / 3.0) * window / s.rate));
        if (hi > lo && hi <= window / 2) bands.emplace_back(lo, hi);
    }
    std::vector<double> out;
    // Levels are compared with those `onset_lag` hops earlier, about 21 ms:
    // long enough for a hit to rise above what already sounds.
    std::vector<std::vector<double>> history(onset_lag, std::vector<double>(bands.size(), -80.0));
    std::vector<double> current(bands.size());
    size_t frame = 0;
    std::vector<std::complex<double>> a(window);
    for (size_t start = 0; start + window <= s.left.size(); start += onset_hop) {
        for (size_t i = 0; i < window; ++i) a[i] = 0.5 * (s.left[start + i] + s.right[start + i]) * w[i];
        fft(a);
        double flux = 0.0;
        for (size_t b = 0; b < bands.size(); ++b) {
            double power = 0.0;
            for (size_t bin = bands[b].first; bin < bands[b].second; ++bin) power += std::norm(a[bin]);
            // The tiny addend keeps the logarithm finite for a band with no power; the floor then
            // lifts the result to -80.
            current[b] = std::max(-80.0, 10.0 * std::log10(power / full_scale + 1e-30));
            // The slot still holds the levels from onset_lag frames ago: frame 8 reads what frame
            // 0 wrote. Falls count as 0, so a fading band cannot cancel a rising one.
            flux += std::max(0.0, current[b] - history[frame % onset_lag][b]);
        }
        // The first window has nothing before it, so its rise from the starting floor is not
        // counted.
        out.push_back(start == 0 ? 0.0 : flux / static_cast<double>(bands.size()));
        // Must follow the comparison above, which needs the old contents of this slot.
        history[frame % onset_lag] = current;
        ++frame;
    }
    return out;
}

double onset_near(const std::vector<double>& curve, size_t at, int rate)
{
    // A rise in dB is steepest as a sound enters a window's leading edge, so
    // the windows searched end from 5 ms before to 35 ms after `at`.
    long from = static_cast<long>(at) - static_cast<long>(0.005 * rate) - onset_window;
    long to = static_cast<long>(at) + static_cast<long>(0.035 * rate) - onset_window;
    double best = 0.0;
    // Entry t covers the window starting at frame t * onset_hop, so `rate` must be that of the
    // signal behind the curve. With `at` and `rate` both 48000 the starts allowed are 45712 to
    // 47632, entries 358 to 372.
    for (long t = std::max(0L, from / onset_hop); t * onset_hop <= to && t < static_cast<long>(curve.size()); ++t) {
        // The division rounds down, so the first t can start before `from`: 357 in that case, at
        // frame 45696.
        if (t * onset_hop >= from) best = std::max(best, curve[static_cast<size_t>(t)]);
    }
    return best;
}

}  // namespace tune
