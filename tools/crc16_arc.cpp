// CRC-16/ARC over a byte span, one table lookup per byte. Reads the span;
// writes nothing.
#include "tools/crc16_arc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> make_crc_table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) ? (value >> 1) ^ 0xA001u : value >> 1;
        }
        table[i] = static_cast<uint16_t>(value);
    }
    return table;
}

constexpr std::array<uint16_t, 256> crc_table = make_crc_table();

}  // namespace

uint16_t crc16_arc(std::span<const uint8_t> bytes)
{
    uint32_t crc = 0;
    for (uint8_t b : bytes) {
        crc = (crc >> 8) ^ crc_table[(crc ^ b) & 0xFFu];
    }
    return static_cast<uint16_t>(crc);
}
