// The period table of the three playable octaves, computed rather than
// copied: C-1 is 856 and every semitone divides the period by the twelfth
// root of two, rounded to the nearest integer. Reads nothing; pure.
#include "mod_module.h"
#include "synth_math.h"

namespace tune {

int note_period(int note) { return static_cast<int>(round_half_even(856.0 * exp2_fixed(-note / 12.0))); }

}  // namespace tune
