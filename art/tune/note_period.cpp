// The period table of the three playable octaves at finetune 0: the periods
// every tracker writes and every player turns back into notes, each within
// half a step of 856 divided by the twelfth root of two per semitone.
// Reads nothing; pure.
#include <array>
#include <cstddef>

#include "mod_module.h"

namespace tune {

namespace {

constexpr std::array<int, 36> periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};

}  // namespace

int note_period(int note) { return periods[static_cast<size_t>(note)]; }

}  // namespace tune
