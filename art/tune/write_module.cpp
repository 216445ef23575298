// Lays a Module out as the bytes of a standard 31-sample, eight-channel MOD:
// blank title, 31 sample headers, song length, restart, order table, the
// "8CHN" tag, the patterns and then every sample's data in slot order.
#include <cstddef>
#include <stdexcept>

#include "mod_module.h"

namespace tune {

namespace {

void put_be16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> write_module(const Module& m)
{
    if (m.samples.size() > sample_slot_count) throw std::length_error("more than 31 samples");
    size_t sample_bytes = 0;
    for (const Sample& s : m.samples) {
        // The header counts 16-bit words; loops must lie inside the data.
        if (s.data.size() % 2 != 0 || s.data.size() > 131070) throw std::length_error("sample length");
        if (s.loop_length >= 2 && s.loop_start + s.loop_length > s.data.size()) throw std::length_error("sample loop");
        sample_bytes += s.data.size();
    }
    std::vector<uint8_t> out(header_size + m.patterns.size() * pattern_size + sample_bytes, 0);

    // Title (0..19) stays zero. Sample headers from 20, 30 bytes each, names zero.
    for (size_t i = 0; i < m.samples.size() && i < sample_slot_count; ++i) {
        const Sample& s = m.samples[i];
        size_t h = 20 + i * 30;
        put_be16(out, h + 22, static_cast<uint32_t>(s.data.size() / 2));
        out[h + 24] = static_cast<uint8_t>(s.finetune & 15);
        out[h + 25] = static_cast<uint8_t>(s.volume);
        if (s.loop_length >= 2) {
            put_be16(out, h + 26, s.loop_start / 2);
            put_be16(out, h + 28, s.loop_length / 2);
        } else {
            // A one-shot sample carries the conventional one-word empty loop.
            put_be16(out, h + 28, 1);
        }
    }
    out[950] = static_cast<uint8_t>(m.orders.size());
    out[951] = static_cast<uint8_t>(m.restart);
    for (size_t i = 0; i < m.orders.size() && i < 128; ++i) out[952 + i] = static_cast<uint8_t>(m.orders[i]);
    out[1080] = '8';
    out[1081] = 'C';
    out[1082] = 'H';
    out[1083] = 'N';

    size_t at = header_size;
    for (const Pattern& p : m.patterns) {
        for (const Cell& c : p) {
            uint32_t period = c.note == no_note ? 0 : static_cast<uint32_t>(note_period(c.note));
            out[at] = static_cast<uint8_t>((c.sample & 0xF0) | ((period >> 8) & 0x0F));
            out[at + 1] = static_cast<uint8_t>(period);
            out[at + 2] = static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
            out[at + 3] = static_cast<uint8_t>(c.param);
            at += 4;
        }
    }
    for (const Sample& s : m.samples) {
        for (int8_t v : s.data) out[at++] = static_cast<uint8_t>(v);
    }
    return out;
}

}  // namespace tune
