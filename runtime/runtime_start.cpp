// The start and shutdown sequence: heap, fault handlers, the show between
// its two hooks, heap released, exit. Reads the host's arena base; writes
// `program_base` and `data_selector`.
#include "runtime/runtime.h"
#include "show/show.h"

uint8_t* program_base = nullptr;
uint16_t data_selector = 0;

namespace {

// The host's way out when the window is closed, the run's time is up or a
// termination signal arrives: the same shutdown as the end of the show,
// text mode first.
void quit_from_host()
{
    display_close();
    show_cleanup();
    mem_shutdown();
    host_exit(exit_normal);
}

}  // namespace

void runtime_start(uint8_t* base)
{
    program_base = base;
    host_set_quit_handler(quit_from_host);
    pre_init();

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
    run_show();
    show_cleanup();
    mem_shutdown();
    host_exit(exit_normal);
}
