// The packer of "dlz" containers and the checks the dlz tool runs on them:
// the optimal parse, the payload writer, the header, the verification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The largest input a container header can describe.
constexpr size_t dlz_max_input = 4194303;

// One code of a parse: a literal (length 1, distance 0) or a copy of
// `length` bytes from `distance` bytes back (2 <= length <= 272,
// 1 <= distance <= 8192; a copy of 2 reaches 2..2304 bytes back).
struct DlzStep {
    uint16_t length;
    uint16_t distance;
};

// The parse with the fewest bits for the whole stream (control bits plus
// data bytes), found by dynamic programming over every position.
std::vector<DlzStep> dlz_parse(std::span<const uint8_t> input);

// Bits one step costs: control bits plus 8 for each data byte.
uint32_t dlz_step_bits(DlzStep step);
// Bits of the end code.
constexpr uint32_t dlz_end_bits = 12;

// The payload for a parse of `input`, ending with the end code.
std::vector<uint8_t> dlz_emit_payload(std::span<const uint8_t> input, std::span<const DlzStep> steps);

// Header and payload: signature, "dlz", packed length, CRC-16/ARC of the
// payload, unpacked length.
std::vector<uint8_t> dlz_make_container(std::span<const uint8_t> payload, uint32_t unpacked_length);

// Parse, emit and wrap. Throws std::length_error for inputs over
// dlz_max_input bytes.
std::vector<uint8_t> dlz_pack(std::span<const uint8_t> input);

// What the header of a container says and whether the whole container holds
// up: both lengths, the check value and a payload that decodes exactly.
struct DlzCheck {
    bool is_container = false;  // long enough and marked "dlz"
    bool verifies = false;
    std::string problem;         // one line, empty when it verifies
    bool signature_ok = false;   // bytes 0..5 as the packer writes them
    uint32_t packed_length = 0;  // from the header
    uint32_t payload_size = 0;   // bytes actually behind the header
    uint16_t stored_check = 0;
    uint16_t computed_check = 0;
    uint32_t unpacked_length = 0;
    uint8_t reserved_bits = 0;    // bits 0..1 of byte 14, 0 in a sound header
    std::vector<uint8_t> output;  // the unpacked bytes when it verifies
};

DlzCheck dlz_check(std::span<const uint8_t> container);
