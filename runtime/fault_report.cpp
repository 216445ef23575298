// The fault report: processor faults and memory-manager errors end here with
// text mode, a message, a dump of the interrupted registers and the normal
// shutdown. Reads the interrupted context; writes `register_dump`, the
// console, and ends the process.
#include "runtime/runtime.h"

const char* fault_message = "$";
int fault_exit_code = exit_normal;

namespace {

constexpr int divide_error = 0;
constexpr int protection_fault = 13;

bool reporting = false;

void protection_fault_entry(const CpuRegisters& interrupted)
{
    fault_message = "General protecion fault ;) ;)\n\r$";
    fault_exit_code = exit_protection_fault;
    fault_report(&interrupted);
}

void divide_error_entry(const CpuRegisters& interrupted)
{
    fault_message = "Division by zero\n\r$";
    fault_exit_code = exit_division_by_zero;
    fault_report(&interrupted);
}

}  // namespace

void install_fault_handlers()
{
    // The previous handlers are not kept: these stay until the process ends.
    (void)host_get_fault_handler(protection_fault);
    host_set_fault_handler(protection_fault, protection_fault_entry);
    (void)host_get_fault_handler(divide_error);
    host_set_fault_handler(divide_error, divide_error_entry);
}

void fault_report(const CpuRegisters* frame)
{
    // A fault inside the report itself must not loop back into it.
    if (reporting) host_exit(fault_exit_code);
    reporting = true;

    CpuRegisters saved = *frame;
    display_close();

    CpuRegisters current{};
    host_read_segments(current);
    saved.es = current.es;
    saved.fs = current.fs;
    saved.gs = current.gs;
    saved.ss = current.ss;
    fill_register_dump(saved);

    print_dos_string(fault_message);
    print_dos_string(register_dump);

    // A report entered before the show's hooks were handed over (a test of
    // the report alone) has no clean-up of the show to run.
    if (runtime_hooks.cleanup) runtime_hooks.cleanup();
    mem_shutdown();
    host_exit(fault_exit_code);
}

void fault_from_call(const char* message, int exit_code)
{
    fault_message = message;
    fault_exit_code = exit_code;
    // No exception frame exists here: the dump shows the failing call's
    // return address and the caller's stack and data segment.
    CpuRegisters caller{};
    host_read_segments(caller);
    caller.eip = host_code_offset(__builtin_return_address(0));
    caller.esp = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    fault_report(&caller);
}
