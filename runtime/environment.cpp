// The process's environment strings, as the host lays them out in the arena.
// Reads the host; writes nothing.
#include "runtime/runtime.h"

uint32_t get_environment() { return host_environment(); }
