// Hexadecimal digits for the register dump: a byte as two digits, wider
// values as their high half then their low half, most significant first.
// Reads the value; writes the digits at the destination.
#include "runtime/runtime.h"

namespace {

const char hex_digits[] = "0123456789ABCDEF";

char* format_byte(uint8_t value, char* destination)
{
    *destination++ = hex_digits[value >> 4];
    *destination++ = hex_digits[value & 15];
    return destination;
}

}  // namespace

char* format_hex(uint32_t value, int width, char* destination)
{
    if (width == 8) {
        destination = format_hex(value >> 16, 4, destination);
        return format_hex(value & 0xFFFF, 4, destination);
    }
    if (width == 4) {
        destination = format_byte(static_cast<uint8_t>(value >> 8), destination);
        return format_byte(static_cast<uint8_t>(value), destination);
    }
    return format_byte(static_cast<uint8_t>(value), destination);
}
