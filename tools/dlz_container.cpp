// The container around a payload: writing the header, and checking a whole
// container (header fields, check value, a payload that decodes to exactly
// the recorded length and ends at the last byte). Reads and writes byte
// vectors only.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "assets/assets.h"
#include "tools/crc16_arc.h"
#include "tools/dlz_pack.h"

namespace {

// Opens each container as bytes 0 to 5, ahead of the "dlz" mark. A container whose bytes differ
// here can still verify, because dlz_check only records the result.
constexpr uint8_t signature[6] = {0xB4, 0x4C, 0xCD, 0x21, 0x9D, 0x89};

// The switch has no default, so a status outside the listed ones falls through to the final text
// instead of returning nothing.
std::string describe(DlzStatus status)
{
    switch (status) {
    case dlz_ok: return "";
    case dlz_output_overflow: return "the payload writes past the unpacked length";
    case dlz_distance_before_start: return "a copy reaches back before the start of the output";
    case dlz_stream_exhausted: return "the payload ends before its end code";
    case dlz_output_short: return "the end code comes before the unpacked length is reached";
    }
    return "unknown decoding failure";
}

}  // namespace

std::vector<uint8_t> dlz_make_container(std::span<const uint8_t> payload, uint32_t unpacked_length)
{
    // The packed length gets three header bytes, so 0xFFFFFF is the largest payload it can record.
    if (unpacked_length > dlz_max_input || payload.size() > 0xFFFFFFu) {
        throw std::length_error("too large for a dlz container");
    }
    uint32_t packed = static_cast<uint32_t>(payload.size());
    uint16_t check = crc16_arc(payload);
    std::vector<uint8_t> out;
    out.reserve(dlz_header_size + payload.size());
    for (uint8_t b : signature) {
        out.push_back(b);
    }
    for (char c : {'d', 'l', 'z'}) {
        out.push_back(static_cast<uint8_t>(c));
    }
    // The three length bytes go high, low, middle: a packed length of 0x012345 is stored as 01 45
    // 23.
    out.push_back(static_cast<uint8_t>(packed >> 16));
    out.push_back(static_cast<uint8_t>(packed & 0xFF));
    out.push_back(static_cast<uint8_t>((packed >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(check & 0xFF));
    out.push_back(static_cast<uint8_t>(check >> 8));
    // The top part moves up two bits and leaves the low two clear, the ones dlz_check reports as
    // reserved_bits. An unpacked length of 0x012345 becomes 04 45 23.
    out.push_back(static_cast<uint8_t>((unpacked_length >> 16) << 2));
    out.push_back(static_cast<uint8_t>(unpacked_length & 0xFF));
    out.push_back(static_cast<uint8_t>((unpacked_length >> 8) & 0xFF));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> dlz_pack(std::span<const uint8_t> input)
{
    if (input.size() > dlz_max_input) {
        throw std::length_error("input of " + std::to_string(input.size()) + " bytes is over the limit of " +
                                std::to_string(dlz_max_input) + " bytes");
    }
    std::vector<DlzStep> steps = dlz_parse(input);
    std::vector<uint8_t> payload = dlz_emit_payload(input, steps);
    return dlz_make_container(payload, static_cast<uint32_t>(input.size()));
}

DlzCheck dlz_check(std::span<const uint8_t> container)
{
    DlzCheck c;
    // Clamped rather than just cast, since a cast would wrap and make a container a little over 4
    // GiB look tiny.
    uint32_t size = container.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(container.size());
    if (!dlz_is_container(container.data(), size)) {
        c.problem = "not a dlz container (no \"dlz\" mark at bytes 6..8)";
        return c;
    }
    // The mark needs only the first nine bytes, but the fields read below reach to byte 16, so a
    // shorter container has to stop here.
    if (size < dlz_header_size) {
        c.problem = "the container is cut short inside its 17-byte header";
        return c;
    }
    c.is_container = true;
    const uint8_t* h = container.data();
    // The header fields are all filled in before the first comparison, so a caller can still show
    // them when a later step fails.
    c.signature_ok = std::equal(signature, signature + 6, h);
    c.packed_length = dlz_packed_length(h);
    c.payload_size = size - dlz_header_size;
    c.stored_check = static_cast<uint16_t>(h[12] | (h[13] << 8));
    std::span<const uint8_t> payload = container.subspan(dlz_header_size);
    c.computed_check = crc16_arc(payload);
    c.unpacked_length = dlz_unpacked_length(h);
    c.reserved_bits = h[14] & 3u;

    if (c.packed_length != c.payload_size) {
        c.problem = "the header gives a packed length of " + std::to_string(c.packed_length) +
                    " bytes but the payload holds " + std::to_string(c.payload_size);
        return c;
    }
    // Compared before decoding, so a damaged payload is reported as such and not as whatever
    // decoding error it would cause.
    if (c.stored_check != c.computed_check) {
        char text[96];
        std::snprintf(text, sizeof text, "the check value 0x%04X does not match the payload's 0x%04X", c.stored_check,
                      c.computed_check);
        c.problem = text;
        return c;
    }
    // The check value covers the payload alone. A wrong unpacked length in the header therefore
    // gets this far and shows up as an overflow or a short output.
    std::vector<uint8_t> output(c.unpacked_length);
    DlzOutcome outcome = dlz_decode_bytes(output.data(), c.unpacked_length, payload.data(), c.payload_size);
    if (outcome.status != dlz_ok) {
        c.problem = describe(outcome.status) + " (after " + std::to_string(outcome.written) + " of " +
                    std::to_string(c.unpacked_length) + " bytes)";
        return c;
    }
    // Extra bytes after the end code pass the earlier tests if the packed length and check value
    // include them. With 100 payload bytes and 98 consumed, the message reports 2.
    if (outcome.consumed != c.payload_size) {
        c.problem =
            "the payload has " + std::to_string(c.payload_size - outcome.consumed) + " bytes after its end code";
        return c;
    }
    // Reached only when no step above has returned, so output is handed over only for a container
    // that verifies.
    c.verifies = true;
    c.output = std::move(output);
    return c;
}
