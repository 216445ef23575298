// Small maths kernels the synthesis runs on, written out here so that the
// samples come out bit for bit the same whatever C library is linked: only
// IEEE additions, multiplications and divisions are used.
#pragma once

#include <cstdint>

namespace tune {

constexpr double pi = 3.14159265358979323846;

// sin(2*pi*turns) for any finite argument.
double sin_turns(double turns);
// cos(2*pi*turns).
double cos_turns(double turns);
// 2^x for |x| below about 1000.
double exp2_fixed(double x);
// e^x.
double exp_fixed(double x);
// Nearest integer, ties to even.
double round_half_even(double x);
// Factor per sample that makes an envelope fall by 60 dB in `seconds`.
double decay_per_sample(double seconds, double rate);

// Fixed-seed white noise in [-1, 1).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state) / 2147483648.0;
    }
};

}  // namespace tune
