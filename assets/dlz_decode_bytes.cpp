// The byte-level core of the packed-data decoder: reads a payload of 16-bit
// control words interleaved with data bytes and writes the unpacked bytes.
// Reads only the payload span and writes only the output span; a payload
// that would leave either reports why instead.
#include "assets/assets.h"

namespace {

// The bit reader and the output cursor of one decode.
struct DecodeState {
    const uint8_t* payload;
    uint32_t payload_size;
    uint32_t position;  // next unread payload byte
    uint32_t control;   // lowest bit is the next bit taken
    uint32_t bits_left;
    uint8_t* output;
    uint32_t output_size;
    uint32_t written;
    DlzStatus status;
};

// A read past the payload yields zeros and marks the stream exhausted; the
// code loop stops at the next check, so no damaged value is ever used to
// write.
uint8_t read_byte(DecodeState& s)
{
    if (s.position >= s.payload_size) {
        s.status = dlz_stream_exhausted;
        return 0;
    }
    return s.payload[s.position++];
}

void read_control_word(DecodeState& s)
{
    uint32_t low = read_byte(s);
    uint32_t high = read_byte(s);
    s.control = low | (high << 8);
    s.bits_left = 16;
}

// The next control word is fetched as soon as the sixteenth bit is taken,
// before any data byte of the code that bit belongs to.
uint32_t take_bit(DecodeState& s)
{
    uint32_t bit = s.control & 1u;
    s.control >>= 1;
    if (--s.bits_left == 0) {
        read_control_word(s);
    }
    return bit;
}

uint32_t take_bits(DecodeState& s, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 1) | take_bit(s);
    }
    return value;
}

// Bits after the "a" bit of a long copy: the high byte of its distance.
uint32_t long_copy_high(DecodeState& s, uint32_t a)
{
    uint32_t high = 0xFEu + a;
    if (take_bit(s) == 1) {
        return high;
    }
    uint32_t step = 2;
    for (int round = 0; round < 3; ++round) {
        if (take_bit(s) == 1) {
            break;
        }
        high = ((high << 1) | take_bit(s)) & 0xFFu;
        step <<= 1;
    }
    return (high - step) & 0xFFu;
}

uint32_t long_copy_length(DecodeState& s)
{
    for (uint32_t length = 3; length <= 6; ++length) {
        if (take_bit(s) == 1) {
            return length;
        }
    }
    if (take_bit(s) == 1) {
        return 7 + take_bit(s);
    }
    if (take_bit(s) == 0) {
        return 9 + take_bits(s, 3);
    }
    return 17 + read_byte(s);
}

// distance is the copy's magnitude (1..8192): bytes go forward one at a time,
// so a copy longer than its distance repeats the bytes it has just written.
void copy_back(DecodeState& s, uint32_t distance, uint32_t length)
{
    if (distance > s.written) {
        s.status = dlz_distance_before_start;
        return;
    }
    if (length > s.output_size - s.written) {
        s.status = dlz_output_overflow;
        return;
    }
    uint8_t* out = s.output;
    uint32_t to = s.written;
    for (uint32_t i = 0; i < length; ++i, ++to) {
        out[to] = out[to - distance];
    }
    s.written = to;
}

// From the high and low byte of a negative 16-bit distance to its magnitude.
uint32_t distance_of(uint32_t high, uint32_t low) { return 65536u - ((high << 8) | low); }

}  // namespace

DlzOutcome dlz_decode_bytes(uint8_t* output, uint32_t output_size, const uint8_t* payload, uint32_t payload_size)
{
    DecodeState s{payload, payload_size, 0, 0, 0, output, output_size, 0, dlz_ok};
    read_control_word(s);
    while (s.status == dlz_ok) {
        if (take_bit(s) == 1) {
            uint8_t literal = read_byte(s);
            if (s.status != dlz_ok) {
                break;
            }
            if (s.written == s.output_size) {
                s.status = dlz_output_overflow;
                break;
            }
            s.output[s.written++] = literal;
            continue;
        }
        if (take_bit(s) == 0) {
            uint32_t low = read_byte(s);
            if (take_bit(s) == 0) {
                if (low != 0xFFu) {
                    if (s.status == dlz_ok) {
                        copy_back(s, distance_of(0xFF, low), 2);
                    }
                    continue;
                }
                if (take_bit(s) == 1) {
                    continue;  // escape, continue: nothing written
                }
                if (s.status == dlz_ok && s.written != s.output_size) {
                    s.status = dlz_output_short;
                }
                break;  // escape, end
            }
            uint32_t high = 0xF7u + take_bits(s, 3);
            if (s.status == dlz_ok) {
                copy_back(s, distance_of(high, low), 2);
            }
            continue;
        }
        uint32_t low = read_byte(s);
        uint32_t high = long_copy_high(s, take_bit(s));
        uint32_t length = long_copy_length(s);
        if (s.status == dlz_ok) {
            copy_back(s, distance_of(high, low), length);
        }
    }
    return DlzOutcome{s.status, s.position, s.written};
}

bool dlz_is_container(const uint8_t* data, uint32_t size)
{
    return size >= 9 && data[6] == 'd' && data[7] == 'l' && data[8] == 'z';
}

uint32_t dlz_unpacked_length(const uint8_t* header)
{
    return (static_cast<uint32_t>(header[14] >> 2) << 16) | header[15] | (static_cast<uint32_t>(header[16]) << 8);
}

uint32_t dlz_packed_length(const uint8_t* header)
{
    return (static_cast<uint32_t>(header[9]) << 16) | header[10] | (static_cast<uint32_t>(header[11]) << 8);
}
