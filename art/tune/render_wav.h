// Renders a module through libxmp into a 16-bit stereo WAV at 44.1 kHz and
// measures it order by order, for checking the tune by ear and by numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OrderLevel {
  int order;
  double seconds;   // time the order started
  double rms;       // over both channels, full scale = 1
  double peak;      // largest absolute sample, full scale = 1
};

struct Rendering {
  std::vector<int16_t> frames;  // interleaved left, right
  std::vector<OrderLevel> orders;
  double seconds = 0.0;
};

// Plays the module once through (until the player loops) and returns the
// sound with per-order levels. Throws std::runtime_error if libxmp refuses it.
Rendering render_module(const std::vector<uint8_t>& mod);

// Writes interleaved stereo 16-bit frames as a WAV file.
void write_wav(const std::string& path, const std::vector<int16_t>& frames, int rate);
