// The tune's instrument set: every sample in slot order with the name the
// score calls it by and the note it is written to be played at.
#pragma once

#include <string>
#include <vector>

#include "mod_module.h"

namespace tune {

struct Instrument {
    std::string name;
    int default_note;  // the note `x` stands for in the score
    Sample sample;
};

// Renders every instrument. Their data adds up to exactly `sample_bytes`:
// the two pads take whatever the others leave, as long loops.
std::vector<Instrument> build_instruments(size_t sample_bytes);

}  // namespace tune
