// The instrument table: which recipe fills which sample slot, at which rate
// and default volume. Drums are rendered at the rate of the note they are
// played at; pitched voices are tuned so that C-2 sounds the pitch given.
#include "instruments.h"

#include <stdexcept>

#include "recipes.h"
#include "synth.h"

namespace tune {

namespace {

constexpr int note_f3 = 29;
constexpr int note_a3 = 33;

// MIDI pitch numbers of the Cs that the pitched voices sound at C-2.
constexpr double c2_pitch = 36;
constexpr double c3_pitch = 48;
constexpr double c4_pitch = 60;

Instrument one_shot(const char* name, int note, const std::vector<double>& wave, int volume)
{
    return Instrument{name, note, make_sample(wave, 0, volume)};
}

Instrument looped(const char* name, int note, const std::vector<double>& wave, int loop, int volume)
{
    return Instrument{name, note, make_sample(wave, loop, volume)};
}

}  // namespace

std::vector<Instrument> build_instruments(size_t sample_bytes)
{
    const double r_c2 = note_rate(note_c2);
    const double r_c3 = note_rate(note_c3);
    const double r_f3 = note_rate(note_f3);
    const double r_a3 = note_rate(note_a3);
    const std::vector<int> minor_open = {0, 7, 12, 15, 19};
    const std::vector<int> major_open = {0, 7, 12, 16, 19};
    const std::vector<int> minor_close = {0, 3, 7, 12};
    const std::vector<int> major_close = {0, 4, 7, 12};

    std::vector<Instrument> set;
    int loop = 0;
    set.push_back(one_shot("kick", note_c3, kick_wave(r_c3), 64));
    set.push_back(one_shot("snare", note_c3, snare_wave(r_c3), 64));
    set.push_back(one_shot("clap", note_c3, clap_wave(r_c3), 64));
    set.push_back(one_shot("hat", note_a3, hat_wave(r_a3, 0.06, 0.05), 30));
    set.push_back(one_shot("openhat", note_a3, hat_wave(r_a3, 0.32, 0.4), 28));
    set.push_back(one_shot("crash", note_f3, crash_wave(r_f3, 0.8), 34));
    set.push_back(one_shot("tom", note_c2, tom_wave(r_c2), 64));
    std::vector<double> w = bass_wave(r_c2, pitch_hz(c2_pitch), loop);
    set.push_back(looped("bass", note_c2, w, loop, 36));
    set.push_back(one_shot("acid", note_c2, acid_wave(r_c2, pitch_hz(c2_pitch)), 52));
    w = lead_wave(r_c2, pitch_hz(c4_pitch), loop);
    set.push_back(looped("lead", note_c2, w, loop, 46));
    set.push_back(one_shot("pluck", note_c2, pluck_wave(r_c2, pitch_hz(c4_pitch)), 36));
    // The bell is tuned like the leads and written in the score's upper
    // octaves, so its sample keeps many steps per cycle; its tail is dithered.
    set.push_back(Instrument{"bell", note_c2, make_sample(bell_wave(r_c2, pitch_hz(c4_pitch)), 0, 40, 0.98, true)});
    set.push_back(one_shot("stab", note_c3, stab_wave(r_c3, pitch_hz(c4_pitch), minor_close), 40));
    set.push_back(one_shot("stabmaj", note_c3, stab_wave(r_c3, pitch_hz(c4_pitch), major_close), 40));
    const int choir_loop = even_samples(1.5, r_c2);
    w = choir_wave(r_c2, pitch_hz(c4_pitch), choir_loop + even_samples(0.35, r_c2), choir_loop);
    set.push_back(looped("choir", note_c2, w, choir_loop, 36));
    const int riser_loop = 8192;
    set.push_back(looped("riser", note_c1, riser_wave(r_c2, riser_loop), riser_loop, 40));
    set.push_back(one_shot("boom", note_c2, boom_wave(r_c2), 40));

    size_t used = 0;
    for (const Instrument& i : set) used += i.sample.data.size();
    if (used + 8 * 2000 > sample_bytes) throw std::length_error("instruments leave no room for the pads");
    // The pads get what is left, in whole words, minor first.
    size_t left = sample_bytes - used;
    int minor_length = static_cast<int>(left / 4) * 2;
    int major_length = static_cast<int>(left) - minor_length;
    const int pad_attack = even_samples(0.03, r_c2);
    w = pad_wave(r_c2, pitch_hz(c3_pitch), minor_open, minor_length, minor_length - pad_attack);
    set.push_back(looped("pad", note_c2, w, minor_length - pad_attack, 36));
    w = pad_wave(r_c2, pitch_hz(c3_pitch), major_open, major_length, major_length - pad_attack);
    set.push_back(looped("padmaj", note_c2, w, major_length - pad_attack, 36));
    return set;
}

}  // namespace tune
