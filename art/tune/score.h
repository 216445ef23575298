// The score: its text, and the compiler that turns it into the module's
// patterns. The notation is described at the top of score_text.cpp.
#pragma once

#include <string>
#include <vector>

#include "mod_module.h"

namespace tune {

// The tune's score.
extern const char* const score_text;

// Compiles score text into patterns, numbered as the score numbers them
// (every number from 0 to the highest must appear). `instrument_names` gives
// the score's instrument names in sample-slot order, `default_notes` the note
// `x` plays for each. Errors throw std::runtime_error naming the line.
std::vector<Pattern> compile_score(const std::string& text, const std::vector<std::string>& instrument_names,
                                   const std::vector<int>& default_notes);

}  // namespace tune
