// The runtime's two DOS services: console output of '$'-terminated strings,
// byte for byte, the '$' left out; and the process's environment strings, as
// the host lays them out in the arena. Reads the string and the host; writes
// the console.
#include <cstring>

#include "runtime/runtime.h"

void print_dos_string(const char* text)
{
    const void* end = std::memchr(text, '$', 1u << 16);
    size_t count = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : std::strlen(text);
    console_write(text, count);
}

uint32_t get_environment() { return host_environment(); }
