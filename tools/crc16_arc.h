// CRC-16/ARC, the check value of a packed container's payload.
#pragma once

#include <cstdint>
#include <span>

// Reflected polynomial 0xA001, initial value 0, no final inversion.
uint16_t crc16_arc(std::span<const uint8_t> bytes);
