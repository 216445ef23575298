// Fuzz target of a worker's assignment: the input is the variable's text.
// What is taken must be exactly what the run that starts a worker writes,
// with frames to make and a file to make them in; what it writes from any
// assignment it makes (made from the input too) must be taken back.
#include <cstring>
#include <string_view>
#include <utility>

#include "capture/part_assignment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PartAssignment part;
    if (parse_part_assignment(text, part)) {
        if (part_assignment_text(part) != text || part.first >= part.end || part.file.empty()) __builtin_trap();
    } else if (part.first != 0 || part.end != 0 || !part.file.empty()) {
        __builtin_trap();
    }

    // An assignment the run may write, from the input's first bytes: a
    // range of frames and the rest as the file's name.
    uint8_t bytes[16] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    PartAssignment made;
    std::memcpy(&made.first, bytes, 8);
    std::memcpy(&made.end, bytes + 8, 8);
    if (made.first == made.end) return 0;
    if (made.first > made.end) std::swap(made.first, made.end);
    made.file = size > 16 ? std::string(text.substr(16)) : "part.nut";
    PartAssignment back;
    if (!parse_part_assignment(part_assignment_text(made), back)) __builtin_trap();
    if (back.first != made.first || back.end != made.end || back.file != made.file) __builtin_trap();
    return 0;
}
