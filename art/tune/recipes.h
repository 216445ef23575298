// The instrument recipes. Each renders one waveform at the playback rate of
// the note it is written to be played at; instruments.cpp turns them into
// module samples and gives them their slots.
#pragma once

#include <vector>

namespace tune {

// Drums and cymbals: one-shots rendered at `rate` Hz.
std::vector<double> kick_wave(double rate);
std::vector<double> snare_wave(double rate);
std::vector<double> clap_wave(double rate);
std::vector<double> hat_wave(double rate, double seconds, double decay);
std::vector<double> crash_wave(double rate, double seconds);
std::vector<double> tom_wave(double rate);

// Pitched voices. `rate` is the playback rate of note C-2 and `root_hz` the
// pitch they sound there; looped ones put their loop at the end of the wave
// and report its length through `loop`.
std::vector<double> bass_wave(double rate, double root_hz, int& loop);
std::vector<double> acid_wave(double rate, double root_hz);
std::vector<double> lead_wave(double rate, double root_hz, int& loop);
std::vector<double> pluck_wave(double rate, double root_hz);
std::vector<double> bell_wave(double rate, double root_hz);

// Chords and choirs. `intervals` are the chord's notes in semitones above the
// root; the pad's total length and loop length are given.
std::vector<double> pad_wave(double rate, double root_hz, const std::vector<int>& intervals, int length, int loop);
std::vector<double> stab_wave(double rate, double root_hz, const std::vector<int>& intervals);
std::vector<double> choir_wave(double rate, double root_hz, int length, int loop);

// Transition sounds.
std::vector<double> riser_wave(double rate, int loop);
std::vector<double> boom_wave(double rate);

}  // namespace tune
