// The worker's assignment as text, both ways.
#include "capture/part_assignment.h"

#include <charconv>

std::string part_assignment_text(const PartAssignment& part)
{
    return std::to_string(part.first) + " " + std::to_string(part.end) + " " + part.file;
}

bool parse_part_assignment(std::string_view text, PartAssignment& part)
{
    const char* at = text.data();
    const char* stop = text.data() + text.size();
    PartAssignment read;
    // from_chars reads no sign but the minus, which an unsigned number
    // refuses, and reports a number past its type.
    for (uint64_t* number : {&read.first, &read.end}) {
        auto [after, error] = std::from_chars(at, stop, *number);
        if (error != std::errc{} || after == stop || *after != ' ') return false;
        at = after + 1;
    }
    read.file.assign(at, stop);
    // Written back, it must be the text itself: that rules out leading
    // zeros.
    if (read.first >= read.end || read.file.empty() || part_assignment_text(read) != text) return false;
    part = read;
    return true;
}
