// Builds the show's tune: a first, plain version with the module's fixed
// frame (order table, speed and tempo, sizes) and a simple beat over it.
#include "tune.h"

#include <cstddef>

#include "mod_module.h"
#include "synth_math.h"

using namespace tune;

namespace {

constexpr int sample_total = module_size - header_size - 11 * pattern_size;

Sample sine_sample(size_t length, double cycles_per_sample, bool loop, double decay) {
  Sample s;
  s.data.resize(length);
  double env = 1.0;
  for (size_t i = 0; i < length; ++i) {
    double v = sin_turns(cycles_per_sample * static_cast<double>(i)) * env * 100.0;
    s.data[i] = static_cast<int8_t>(round_half_even(v));
    env *= decay;
  }
  if (loop) {
    s.loop_start = 0;
    s.loop_length = static_cast<uint32_t>(length);
  } else {
    s.data[0] = s.data[1] = 0;
  }
  return s;
}

}  // namespace

std::vector<uint8_t> make_tune() {
  Module m;
  m.orders = {0, 1, 2, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 9};
  m.samples.push_back(sine_sample(4000, 60.0 / 16574.0, false, 0.999));
  m.samples.push_back(sine_sample(100000, 8.0 / 256.0, true, 1.0));
  m.samples.push_back(sine_sample(static_cast<size_t>(sample_total - 104000), 4.0 / 256.0, true, 1.0));
  m.patterns.resize(11);
  for (int p = 0; p < 11; ++p) {
    for (int row = 0; row < row_count; row += 4) {
      cell_at(m.patterns[p], row, 0) = Cell{24, 1, 0, 0};
    }
    for (int row = 0; row < row_count; row += 16) {
      cell_at(m.patterns[p], row, 2) = Cell{9, 2, 0, 0};
    }
  }
  cell_at(m.patterns[0], 0, 6) = Cell{no_note, 0, 0xF, 6};
  cell_at(m.patterns[0], 0, 7) = Cell{no_note, 0, 0xF, 133};
  return write_module(m);
}
