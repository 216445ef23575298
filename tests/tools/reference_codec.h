// A second, deliberately plain implementation of the packed format for the
// tests: a decoder that follows the code tables literally, and an encoder
// that writes any script of codes, so the packer and the show's decoder are
// each checked against code they share nothing with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace reference {

using Bytes = std::vector<uint8_t>;

// One code of the grammar, as the encoder writes it.
struct Code {
    enum Kind { literal, short_copy, long_copy, escape_continue } kind;
    uint8_t byte = 0;       // the literal
    uint32_t distance = 0;  // copies: 1..8192 back
    uint32_t length = 0;    // copies: 2 (short) or 3..272 (long)
};

// The payload for `codes` followed by the end code.
Bytes encode(const std::vector<Code>& codes);

// The bytes `codes` stand for.
Bytes expand(const std::vector<Code>& codes);

// Decodes a payload; nothing when it is damaged or does not end exactly at
// its last byte.
std::optional<Bytes> decode(const Bytes& payload, uint32_t unpacked_length);

}  // namespace reference
