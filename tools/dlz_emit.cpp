// Writes a parse as a packed payload: control bits go into 16-bit words and
// data bytes between them, in exactly the order the decoder takes them.
// Reads the input and the parse; writes the payload bytes.
#include <stdexcept>

#include "tools/dlz_pack.h"

namespace {

// A control word's place is claimed as soon as the previous word's
// sixteenth bit is written, because the decoder fetches the next word at
// that moment, before the data bytes that follow.
struct PayloadWriter {
    std::vector<uint8_t> bytes;
    size_t word_at = 0;
    uint32_t word = 0;
    int bits = 0;

    PayloadWriter() { claim_word(); }

    void claim_word()
    {
        word_at = bytes.size();
        bytes.push_back(0);
        bytes.push_back(0);
        word = 0;
        bits = 0;
    }

    void store_word()
    {
        bytes[word_at] = static_cast<uint8_t>(word & 0xFF);
        bytes[word_at + 1] = static_cast<uint8_t>(word >> 8);
    }

    void bit(uint32_t b)
    {
        word |= (b & 1u) << bits;
        if (++bits == 16) {
            store_word();
            claim_word();
        }
    }

    // Most significant bit first.
    void bits_of(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            bit(value >> i);
        }
    }

    void byte(uint8_t b) { bytes.push_back(b); }

    std::vector<uint8_t> finish()
    {
        store_word();
        return std::move(bytes);
    }
};

void emit_high_part(PayloadWriter& w, uint32_t high)
{
    if (high >= 0xFE) {
        w.bit(high - 0xFE);
        w.bit(1);
    } else if (high >= 0xFC) {
        w.bit(high - 0xFC);
        w.bits_of(0b01, 2);
    } else if (high >= 0xF8) {
        uint32_t x = high - 0xF8;
        w.bit(x >> 1);
        w.bits_of(0b00, 2);
        w.bit(x);
        w.bit(1);
    } else if (high >= 0xF0) {
        uint32_t x = high - 0xF0;
        w.bit(x >> 2);
        w.bits_of(0b00, 2);
        w.bit(x >> 1);
        w.bit(0);
        w.bit(x);
        w.bit(1);
    } else {
        uint32_t x = high - 0xE0;
        w.bit(x >> 3);
        w.bits_of(0b00, 2);
        w.bit(x >> 2);
        w.bit(0);
        w.bit(x >> 1);
        w.bit(0);
        w.bit(x);
    }
}

void emit_length(PayloadWriter& w, uint32_t length)
{
    if (length <= 6) {
        w.bits_of(1, static_cast<int>(length - 2));  // 1, 01, 001, 0001
    } else if (length <= 8) {
        w.bits_of(0b000010 | (length - 7), 6);
    } else if (length <= 16) {
        w.bits_of(0b000000, 6);
        w.bits_of(length - 9, 3);
    } else {
        w.bits_of(0b000001, 6);
        w.byte(static_cast<uint8_t>(length - 17));
    }
}

void emit_step(PayloadWriter& w, DlzStep step, uint8_t literal)
{
    if (step.length == 1) {
        w.bit(1);
        w.byte(literal);
        return;
    }
    uint32_t value = 65536u - step.distance;  // the distance as a 16-bit negative number
    uint32_t high = value >> 8;
    uint8_t low = static_cast<uint8_t>(value & 0xFF);
    if (step.length == 2) {
        if (step.distance < 2 || step.distance > 2304) {
            throw std::logic_error("a copy of 2 bytes reaches 2 to 2304 bytes back");
        }
        w.bits_of(0b00, 2);
        w.byte(low);
        if (high == 0xFF) {
            w.bit(0);
        } else {
            w.bit(1);
            w.bits_of(high - 0xF7, 3);
        }
        return;
    }
    if (step.length > 272 || step.distance < 1 || step.distance > 8192) {
        throw std::logic_error("a copy reaches 1 to 8192 bytes back and is at most 272 long");
    }
    w.bits_of(0b01, 2);
    w.byte(low);
    emit_high_part(w, high);
    emit_length(w, step.length);
}

}  // namespace

std::vector<uint8_t> dlz_emit_payload(std::span<const uint8_t> input, std::span<const DlzStep> steps)
{
    PayloadWriter w;
    size_t at = 0;
    for (DlzStep step : steps) {
        emit_step(w, step, step.length == 1 ? input[at] : 0);
        at += step.length;
    }
    w.bits_of(0b00, 2);
    w.byte(0xFF);
    w.bits_of(0b00, 2);
    return w.finish();
}
