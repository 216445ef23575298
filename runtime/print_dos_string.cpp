// Console output of '$'-terminated strings, byte for byte, the '$' left out.
// Reads the string; writes the console.
#include <cstring>

#include "runtime/runtime.h"

void print_dos_string(const char* text)
{
    const void* end = std::memchr(text, '$', 1u << 16);
    size_t count = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : std::strlen(text);
    console_write(text, count);
}
