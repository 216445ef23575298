// The tests' own encoder and decoder of the packed format, written straight
// from the code tables.
#include "tests/tools/reference_codec.h"

#include <stdexcept>

namespace reference {

namespace {

// Stream events in the order the decoder meets them: a bit or a byte.
struct Event {
    // In lay_out a bit lands in a control word and a byte goes straight into the stream; value is
    // 0 or 1 when is_bit is set.
    bool is_bit;
    uint8_t value;
};

// Takes the pattern left to right, so "01" queues a 0 and then a 1, the order in which
// Reader::bit() hands them back.
void bits(std::vector<Event>& e, const char* pattern)
{
    for (const char* p = pattern; *p; ++p) {
        e.push_back({true, static_cast<uint8_t>(*p == '1')});
    }
}

// Queues the lowest `width` bits of value, highest bit first: number(e, 5, 3) gives 1, 0, 1.
// Higher bits are dropped, so the caller must subtract the base of the range first.
void number(std::vector<Event>& e, uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        e.push_back({true, static_cast<uint8_t>((value >> i) & 1)});
    }
}

void byte(std::vector<Event>& e, uint8_t b) { e.push_back({false, b}); }

void events_of(std::vector<Event>& e, const Code& c)
{
    // Copies store the distance as a 16-bit negative offset: distance 300 gives 65236, or 0xFED4,
    // so high is 0xFE and low is 0xD4. The other kinds ignore these values.
    uint32_t word = 65536 - c.distance;
    uint8_t low = static_cast<uint8_t>(word & 0xFF);
    uint32_t high = word >> 8;
    switch (c.kind) {
    case Code::literal:
        bits(e, "1");
        byte(e, c.byte);
        return;
    case Code::escape_continue:
        // The same start as a short copy with offset 0xFFFF. That offset is reserved as an escape,
        // so distance 1 has to be written as a long copy. The last bit, 1, tells the decoder to go
        // on.
        bits(e, "00");
        byte(e, 0xFF);
        bits(e, "01");
        return;
    case Code::short_copy:
        bits(e, "00");
        byte(e, low);
        if (high == 0xFF) {
            bits(e, "0");
        } else {
            bits(e, "1");
            // Three bits cover high bytes 0xF7 to 0xFE, so a short copy reaches at most 2304 back.
            number(e, high - 0xF7, 3);
        }
        return;
    case Code::long_copy:
        bits(e, "01");
        byte(e, low);
        // The ranges are tested from the nearest down, since each step doubles the reach and costs
        // more bits: up to 512 back here, then 1024, 2048, 4096 and 8192. The first bit written is
        // the top bit of the remainder, which the decoder reads before it knows the range.
        if (high >= 0xFE) {
            number(e, high - 0xFE, 1);
            bits(e, "1");
        } else if (high >= 0xFC) {
            number(e, high - 0xFC, 1);
            bits(e, "01");
        } else if (high >= 0xF8) {
            uint32_t x = high - 0xF8;
            number(e, x >> 1, 1);
            bits(e, "00");
            number(e, x & 1, 1);
            bits(e, "1");
        } else if (high >= 0xF0) {
            // Value bits alternate with range bits. Distance 3000 gives 0xF448, so x is 4 and the
            // bits are 1, 00, 0, 0, 0, 1.
            uint32_t x = high - 0xF0;
            number(e, x >> 2, 1);
            bits(e, "00");
            number(e, (x >> 1) & 1, 1);
            bits(e, "0");
            number(e, x & 1, 1);
            bits(e, "1");
        } else {
            // The last range needs no closing 1: after three failed range tests the decoder takes
            // the next bit as the lowest bit of x.
            uint32_t x = high - 0xE0;
            number(e, x >> 3, 1);
            bits(e, "00");
            number(e, (x >> 2) & 1, 1);
            bits(e, "0");
            number(e, (x >> 1) & 1, 1);
            bits(e, "0");
            number(e, x & 1, 1);
        }
        // The length follows the distance as a prefix code, shortest for the shortest copies; no
        // pattern here begins another, so the decoder can stop at the first match.
        if (c.length == 3) bits(e, "1");
        else if (c.length == 4) bits(e, "01");
        else if (c.length == 5) bits(e, "001");
        else if (c.length == 6) bits(e, "0001");
        else if (c.length == 7) bits(e, "000010");
        else if (c.length == 8) bits(e, "000011");
        else if (c.length <= 16) {
            bits(e, "000000");
            number(e, c.length - 9, 3);
        } else {
            // The extra byte holds 0 to 255 for lengths 17 to 272. It is queued after its prefix,
            // so a control word that fills up on the prefix is placed before it.
            bits(e, "000001");
            byte(e, static_cast<uint8_t>(c.length - 17));
        }
        return;
    }
}

// Lays the events out: the first control word first; after every sixteenth
// bit the next word's two bytes go where the stream stands at that moment.
Bytes lay_out(const std::vector<Event>& events)
{
    Bytes out(2, 0);
    // Only the last place is still being filled; bytes pushed meanwhile land behind it.
    std::vector<size_t> word_places{0};
    int used = 0;
    for (const Event& ev : events) {
        if (!ev.is_bit) {
            out.push_back(ev.value);
            continue;
        }
        size_t place = word_places.back();
        uint32_t word = out[place] | (out[place + 1] << 8);
        // Bits fill a word from its lowest bit up, which matches Reader::bit() taking them off the
        // bottom.
        word |= static_cast<uint32_t>(ev.value) << used;
        out[place] = static_cast<uint8_t>(word);
        out[place + 1] = static_cast<uint8_t>(word >> 8);
        // The next word is reserved at once, not when its first bit arrives, because Reader loads
        // it at once too. If the final bit fills a word, an empty word therefore ends the payload.
        if (++used == 16) {
            used = 0;
            word_places.push_back(out.size());
            out.push_back(0);
            out.push_back(0);
        }
    }
    return out;
}

// Reads bits and bytes in stream order; throws when the payload runs out.
struct Reader {
    const Bytes& in;
    size_t at = 0;
    uint32_t word = 0;
    int left = 0;

    uint8_t next_byte()
    {
        if (at >= in.size()) throw std::out_of_range("payload ran out");
        return in[at++];
    }
    // Must run once before the first bit(); after that bit() calls it. The word is stored low byte
    // first.
    void load()
    {
        uint8_t lo = next_byte();
        uint8_t hi = next_byte();
        word = lo | (hi << 8);
        left = 16;
    }
    int bit()
    {
        int b = word & 1;
        word >>= 1;
        // Refilling right after the sixteenth bit, before the caller reads any byte, keeps `at` in
        // step with lay_out.
        if (--left == 0) load();
        return b;
    }
};

}  // namespace

Bytes encode(const std::vector<Code>& codes)
{
    std::vector<Event> events;
    for (const Code& c : codes) {
        events_of(events, c);
    }
    // The end code differs from escape_continue only in its last bit. A single literal 0x41
    // encodes as 01 00 41 FF.
    bits(events, "00");
    byte(events, 0xFF);
    bits(events, "00");
    return lay_out(events);
}

Bytes expand(const std::vector<Code>& codes)
{
    Bytes out;
    for (const Code& c : codes) {
        if (c.kind == Code::literal) out.push_back(c.byte);
        if (c.kind == Code::short_copy || c.kind == Code::long_copy) {
            // Works byte by byte, so a copy may overlap its own output: after "AB", distance 2 and
            // length 5 give "ABABABA". The distance must lie between 1 and the bytes written so
            // far; nothing here checks it.
            for (uint32_t i = 0; i < c.length; ++i) out.push_back(out[out.size() - c.distance]);
        }
    }
    return out;
}

std::optional<Bytes> decode(const Bytes& payload, uint32_t unpacked_length)
{
    Bytes out;
    Reader r{payload};
    // Both limits are checked before the first byte is written. A bad copy throws the same
    // exception as a payload that runs out, so one handler turns either into an empty result.
    auto copy = [&](uint32_t high, uint32_t low, uint32_t length) {
        uint32_t back = 65536 - (high * 256 + low);
        if (back > out.size() || out.size() + length > unpacked_length) throw std::out_of_range("bad copy");
        for (uint32_t i = 0; i < length; ++i) out.push_back(out[out.size() - back]);
    };
    try {
        r.load();
        for (;;) {
            if (r.bit()) {
                uint8_t b = r.next_byte();
                if (out.size() >= unpacked_length) return std::nullopt;
                out.push_back(b);
            } else if (!r.bit()) {
                uint8_t b = r.next_byte();
                if (!r.bit()) {
                    // Low byte 0xFF here is the escape, not distance 1: one more bit ends the
                    // stream on 0 and carries on without output on 1.
                    if (b != 0xFF) {
                        copy(0xFF, b, 2);
                    } else if (!r.bit()) {
                        break;
                    }
                } else {
                    // One read per statement fixes the order of the bits; calls joined in one
                    // expression could run in any order.
                    int x = r.bit() << 2;
                    x |= r.bit() << 1;
                    x |= r.bit();
                    copy(0xF7 + x, b, 2);
                }
            } else {
                uint8_t b = r.next_byte();
                int a = r.bit();
                uint32_t high;
                if (r.bit()) high = 0xFE + a;
                else if (r.bit()) high = 0xFC + a;
                else {
                    // Mirrors the encoder's ladder: bits a, t1 and t2 are kept until a 1 names the
                    // range, and then form the offset within it.
                    int t1 = r.bit();
                    if (r.bit()) high = 0xF8 + (a << 1 | t1);
                    else {
                        int t2 = r.bit();
                        if (r.bit()) high = 0xF0 + (a << 2 | t1 << 1 | t2);
                        else high = 0xE0 + (a << 3 | t1 << 2 | t2 << 1 | r.bit());
                    }
                }
                uint32_t length;
                if (r.bit()) length = 3;
                else if (r.bit()) length = 4;
                else if (r.bit()) length = 5;
                else if (r.bit()) length = 6;
                else if (r.bit()) length = 7 + r.bit();
                else if (r.bit()) length = 17 + r.next_byte();
                else {
                    int x = r.bit() << 2;
                    x |= r.bit() << 1;
                    x |= r.bit();
                    length = 9 + x;
                }
                copy(high, b, length);
            }
        }
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    // Both ends must meet: too little output or bytes left after the end code also count as
    // damage.
    if (out.size() != unpacked_length || r.at != payload.size()) return std::nullopt;
    return out;
}

}  // namespace reference
