// What a worker of a record in parts is asked to make, as the run that
// starts it writes it into the worker's environment and the worker reads it
// back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Video frames [first, end) of the run, into `file`.
struct PartAssignment {
    uint64_t first = 0, end = 0;
    std::string file;
};

// "FIRST END FILE": two whole numbers, the first below the second, and the
// segment's file, one space between each.
std::string part_assignment_text(const PartAssignment& part);

// Takes `text` only exactly as part_assignment_text writes it (no signs,
// leading zeros, other spaces or wrapped numbers; a file named); false and
// `part` untouched for anything else.
bool parse_part_assignment(std::string_view text, PartAssignment& part);
