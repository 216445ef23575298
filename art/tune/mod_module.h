// The in-memory form of an eight-channel, 31-sample MOD module and the routine
// that lays it out as bytes. Shared by the score compiler, the instrument
// builder and make_tune.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tune {

constexpr int channel_count = 8;
constexpr int row_count = 64;
constexpr int sample_slot_count = 31;
constexpr int header_size = 1084;
constexpr int pattern_size = row_count * channel_count * 4;
constexpr int module_size = 199516;

// One cell of a pattern. note is an index into the three-octave period
// table (0 = C-1 ... 35 = B-3) or no_note; sample is 1..31 or 0 for none.
struct Cell {
    int note = -1;
    int sample = 0;
    int effect = 0;
    int param = 0;
};
constexpr int no_note = -1;

using Pattern = std::array<Cell, row_count * channel_count>;

inline Cell& cell_at(Pattern& p, int row, int channel) { return p[row * channel_count + channel]; }
inline const Cell& cell_at(const Pattern& p, int row, int channel) { return p[row * channel_count + channel]; }

// A sample as the module stores it: signed 8-bit data of even length, a
// default volume 0..64, a finetune -8..7 and a loop in bytes (loop_length
// 0 means the sample plays once).
struct Sample {
    std::vector<int8_t> data;
    int volume = 64;
    int finetune = 0;
    uint32_t loop_start = 0;
    uint32_t loop_length = 0;
};

struct Module {
    std::vector<Pattern> patterns;
    std::vector<int> orders;
    int restart = 0;
    std::vector<Sample> samples;  // slot 1 first; at most 31
};

// Amiga period of a note index 0..35 (C-1 ... B-3); C-2 (index 12) is 428.
int note_period(int note);

// Lays the module out in the standard 31-sample layout with the "8CHN" tag.
// Blank title and sample names; unused sample slots and order entries zero.
std::vector<uint8_t> write_module(const Module& module);

}  // namespace tune
