// CRC-16/ARC, the check value a packed container keeps of its payload; the
// packer writes it and the dlz tool verifies it.
#pragma once

#include <cstdint>
#include <span>

// Reflected polynomial 0xA001, initial value 0, no final inversion.
uint16_t crc16_arc(std::span<const uint8_t> bytes);
