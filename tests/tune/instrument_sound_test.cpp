// Checks what the instrument recipes sound like where the player is
// sensitive: every pitched or noise-band voice keeps its energy below the
// ceiling under its sample's Nyquist frequency (interpolation images stay far
// down), and a pad chord is whole as soon as its short attack ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "recipes.h"
#include "synth.h"

namespace {

using tune::note_c2;
using tune::note_c3;
using tune::note_rate;
using tune::pitch_hz;

constexpr double pi = 3.14159265358979323846;

// Share of the energy of the last 4096 samples, or 2048 of a shorter wave
// (Blackman-Harris window), that lies above `from` of the Nyquist frequency.
double share_above(const std::vector<double>& wave, double from)
{
    const size_t n = wave.size() >= 4096 ? 4096 : 2048;
    if (wave.size() < n) return 1.0;
    const double* x = wave.data() + wave.size() - n;
    double total = 0.0, above = 0.0;
    for (size_t k = 1; k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < n; ++i) {
            double t = 2.0 * pi * static_cast<double>(i) / n;
            double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
            double phase = 2.0 * pi * static_cast<double>(k * i % n) / n;
            re += x[i] * w * std::cos(phase);
            im -= x[i] * w * std::sin(phase);
        }
        double p = re * re + im * im;
        total += p;
        if (static_cast<double>(k) >= from * (n / 2)) above += p;
    }
    return total > 0.0 ? above / total : 1.0;
}

struct VoiceCase {
    const char* name;
    std::function<std::vector<double>()> wave;
};

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << c.name; }

class Voices : public testing::TestWithParam<VoiceCase> {};

TEST_P(Voices, KeepTheirEnergyWellBelowTheSampleNyquist)
{
    std::vector<double> w = GetParam().wave();
    // 0.75: a little above the ceiling, so the window's own spread is no excuse.
    EXPECT_LT(share_above(w, 0.75), 1e-6) << "more than -60 dB above three quarters of Nyquist";
}

int loop_out = 0;

INSTANTIATE_TEST_SUITE_P(
    Recipes, Voices,
    testing::Values(VoiceCase{"Bass", [] { return tune::bass_wave(note_rate(note_c2), pitch_hz(36), loop_out); }},
                    VoiceCase{"Acid", [] { return tune::acid_wave(note_rate(note_c2), pitch_hz(36)); }},
                    VoiceCase{"Lead", [] { return tune::lead_wave(note_rate(note_c2), pitch_hz(60), loop_out); }},
                    VoiceCase{"Pluck", [] { return tune::pluck_wave(note_rate(note_c2), pitch_hz(60)); }},
                    VoiceCase{"Bell", [] { return tune::bell_wave(note_rate(note_c2), pitch_hz(60)); }},
                    VoiceCase{"Stab",
                              [] {
                                  return tune::stab_wave(note_rate(note_c3), pitch_hz(60), {0, 3, 7, 12});
                              }},
                    VoiceCase{"Choir", [] { return tune::choir_wave(note_rate(note_c2), pitch_hz(60), 12000, 8000); }},
                    VoiceCase{"Riser", [] { return tune::riser_wave(note_rate(note_c2), 8192); }},
                    VoiceCase{
                        "Pad",
                        [] {
                            return tune::pad_wave(note_rate(note_c2), pitch_hz(48), {0, 7, 12, 15, 19}, 16248, 16000);
                        }}),
    [](const testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

double rms(const std::vector<double>& w, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += w[i] * w[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(Pad, IsWholeAsSoonAsItsAttackEnds)
{
    const double rate = note_rate(note_c2);
    const int attack = tune::even_samples(0.03, rate);
    const int loop = 16000;
    std::vector<double> w = tune::pad_wave(rate, pitch_hz(48), {0, 7, 12, 16, 19}, attack + loop, loop);
    const size_t window = static_cast<size_t>(0.02 * rate);
    double held = rms(w, static_cast<size_t>(attack), static_cast<size_t>(loop));
    double first = rms(w, static_cast<size_t>(attack), window);
    EXPECT_GT(20.0 * std::log10(first / held), -1.0)
        << "the 20 ms after the attack are more than 1 dB under the held chord";
    EXPECT_LT(rms(w, 0, static_cast<size_t>(attack) / 4), 0.5 * held)
        << "the chord starts with a step instead of a short rise";
}

}  // namespace
