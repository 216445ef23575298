// Measurements of a rendered stereo tune: loudness after EBU R128 (K-weighted,
// gated integrated loudness and loudness range), 4x oversampled true peak,
// octave-band left/right balance, side against mid, and a spectral-flux onset
// strength. Pure
// functions over the samples they are given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tune {

// Two channels of samples at full scale 1, and their rate.
struct Stereo {
    std::vector<double> left, right;
    int rate = 48000;
};

Stereo to_stereo(const std::vector<int16_t>& interleaved, int rate);

// The signal after the K-weighting pre-filter and high-pass, same length.
Stereo k_weighted(const Stereo& s);

// Gated integrated loudness in LUFS of frames [first, first + count) of a
// K-weighted signal: 400 ms blocks every 100 ms, -70 LUFS absolute and
// -10 LU relative gates. -inf when every block is gated away.
double integrated_loudness(const Stereo& k, size_t first, size_t count);

// Loudness range in LU of the same span: 3 s short-term blocks every 100 ms,
// -70 LUFS absolute and -20 LU relative gates, 10th to 95th percentile.
double loudness_range(const Stereo& k, size_t first, size_t count);

// Short-term (3 s) loudness of the block ending at frame `end`, in LUFS.
double short_term_loudness(const Stereo& k, size_t end);

// Largest magnitude of either channel after 4x oversampling, full scale 1.
double true_peak(const Stereo& s, size_t first, size_t count);

// Octave bands centred on 31.25 Hz to 8 kHz.
constexpr int band_count = 9;
constexpr std::array<double, band_count> octave_centres = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000};

// Power of each channel in each octave band over the span (Hann-windowed
// 8192-frame spectra, half overlapped), full-scale sine = 1.
struct BandPowers {
    std::array<double, band_count> left{}, right{};
};
BandPowers band_powers(const Stereo& s, size_t first, size_t count);

// Left minus right power in dB in each octave band over the span.
std::array<double, band_count> band_balance(const Stereo& s, size_t first, size_t count);

// The signal through a fourth-order Butterworth low-pass at `hz`.
Stereo low_passed(const Stereo& s, double hz);

// Mean square of the left and of the right channel over the span.
struct SidePowers {
    double left = 0.0, right = 0.0;
};
SidePowers side_powers(const Stereo& s, size_t first, size_t count);

// Power of the side signal (L - R) / 2 against the mid (L + R) / 2 over
// the span, in dB: 0 for two unrelated signals, -inf for mono.
double side_to_mid(const Stereo& s, size_t first, size_t count);

// Spectral flux of the mono sum: one value per hop of `onset_hop` frames,
// the mean rise in dB of third-octave band levels over `onset_lag` hops,
// in windows of `onset_window` frames.
constexpr int onset_hop = 128;
constexpr int onset_lag = 8;
constexpr int onset_window = 2048;
std::vector<double> onset_curve(const Stereo& s);

// Strongest onset in the curve at frame `at`: the largest value of the
// windows that end from 5 ms before to 35 ms after it.
double onset_near(const std::vector<double>& curve, size_t at, int rate);

}  // namespace tune
