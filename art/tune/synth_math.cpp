// Portable sine, exponential and rounding used by the instrument recipes and
// the period table. Polynomials on a reduced argument keep the results
// independent of the platform's libm. Reads and writes nothing global.
#include "synth_math.h"

#include <cstdint>

namespace tune {

namespace {

double floor_exact(double x)
{
    // Every double above 2^52 is already an integer.
    if (x >= 4503599627370496.0 || x <= -4503599627370496.0) return x;
    double t = static_cast<double>(static_cast<int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// sin(x) for |x| <= pi/4 by its Taylor series; the truncation error is below
// one part in 10^16 there.
double sin_small(double x)
{
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 9; ++k) {
        term = -term * x2 / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

double cos_small(double x)
{
    double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 9; ++k) {
        term = -term * x2 / ((2.0 * k - 1.0) * (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

double round_half_even(double x)
{
    double f = floor_exact(x);
    double d = x - f;
    if (d > 0.5) return f + 1.0;
    if (d < 0.5) return f;
    return (static_cast<int64_t>(f) % 2 == 0) ? f : f + 1.0;
}

double sin_turns(double turns)
{
    double t = turns - floor_exact(turns);  // [0, 1)
    // Octant reduction: t = octant/8 + r with r in [-1/16, 1/16].
    double scaled = t * 8.0;
    double oct = round_half_even(scaled);
    double r = (scaled - oct) * (pi / 4.0);
    int o = static_cast<int>(oct) & 7;
    // sin(o*pi/4 + r) from the pair of sin r, cos r.
    double s = sin_small(r);
    double c = cos_small(r);
    constexpr double h = 0.70710678118654752440;
    switch (o) {
    case 0: return s;
    case 1: return h * (s + c);
    case 2: return c;
    case 3: return h * (c - s);
    case 4: return -s;
    case 5: return -h * (s + c);
    case 6: return -c;
    default: return h * (s - c);
    }
}

double cos_turns(double turns) { return sin_turns(turns + 0.25); }

double exp2_fixed(double x)
{
    double n = floor_exact(x);
    double r = (x - n) * 0.69314718055994530942;  // in [0, ln 2)
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 20; ++k) {
        term = term * r / k;
        sum += term;
    }
    // Scale by 2^n with exact multiplications.
    int e = static_cast<int>(n);
    double p = 1.0;
    double base = e >= 0 ? 2.0 : 0.5;
    for (int m = e >= 0 ? e : -e; m > 0; m >>= 1) {
        if (m & 1) p *= base;
        base *= base;
    }
    return sum * p;
}

double exp_fixed(double x) { return exp2_fixed(x * 1.44269504088896340736); }

double decay_per_sample(double seconds, double rate)
{
    // 60 dB = a factor of 1000 = 2^-9.9658.
    return exp2_fixed(-9.96578428466208704 / (seconds * rate));
}

}  // namespace tune
