// The start and shutdown sequence: heap, fault handlers, the show between
// its two hooks, heap released, exit; the switches every routine with a
// fast version reads, set before the show starts; and the two DOS services,
// console output of '$'-terminated strings (byte for byte, the '$' left
// out) and the environment strings as the host lays them out. Reads the
// host's arena base and the hooks it is handed; writes `program_base`,
// `data_selector`, `runtime_hooks`, the fast-path switches and the console.
#include <cstring>

#include "runtime/runtime.h"

uint8_t* program_base = nullptr;
uint16_t data_selector = 0;
ShowHooks runtime_hooks{};

namespace {

uint8_t processor_gathers()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // This runs among the static initializers, perhaps before the one that
    // reads the processor's features for __builtin_cpu_supports.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? 1 : 0;
#else
    return 0;
#endif
}

// The host's way out when the window is closed, the run's time is up or a
// termination signal arrives: the same shutdown as the end of the show,
// text mode first.
void quit_from_host()
{
    display_close();
    runtime_hooks.cleanup();
    mem_shutdown();
    host_exit(exit_normal);
}

}  // namespace

uint8_t fast_paths_on = 1;
uint8_t gather_fast_paths_on = processor_gathers();

void runtime_start(uint8_t* base, const ShowHooks& hooks)
{
    program_base = base;
    runtime_hooks = hooks;
    host_set_quit_handler(quit_from_host);
    runtime_hooks.pre_init();

    int error_index = 0;
    if (!mem_init(&error_index)) {
        if (error_index == mem_error_no_heap) {
            print_dos_string("Not enough extended memory.\n\r$");
            host_exit(exit_no_extended_memory);
        }
        print_dos_string("Memory error.\n\r$");
        host_exit(exit_memory_test_failed);
    }

    CpuRegisters segments{};
    host_read_segments(segments);
    data_selector = segments.ds;

    install_fault_handlers();
    runtime_hooks.run();
    runtime_hooks.cleanup();
    mem_shutdown();
    host_exit(exit_normal);
}

void print_dos_string(const char* text)
{
    const void* end = std::memchr(text, '$', 1u << 16);
    size_t count = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : std::strlen(text);
    console_write(text, count);
}

uint32_t get_environment() { return host_environment(); }
