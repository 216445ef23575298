// Runtime services: start-up and shutdown, the fault report, the memory
// manager, the interrupt hooks with the timer tick service, and the small
// console and environment services. Everything other folders may call.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// ---- Addresses ------------------------------------------------------------

// Byte 0 of the flat arena the host hands over at start-up. Every 32-bit
// address field (block headers and the like) is an offset from here; these
// two helpers are the only place offsets and pointers meet.
extern uint8_t* program_base;

inline uint8_t* at_offset(uint32_t offset) { return program_base + offset; }
inline uint32_t offset_of(const void* pointer)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - program_base);
}

// ---- Start-up, shutdown, fault report --------------------------------------

// Process exit codes. A normal run and only a normal run ends with 0.
enum ExitCode : int {
    exit_normal = 0,
    exit_memory_test_failed = 1,    // "Memory error."
    exit_no_extended_memory = 2,    // "Not enough extended memory."
    exit_protection_fault = 3,      // "General protecion fault ;) ;)"
    exit_division_by_zero = 4,      // "Division by zero"
    exit_block_list_corrupted = 5,  // "Memory control block list is corrupted."
    exit_allocation_failed = 6,     // "Memory allocation error."
    exit_packed_data_damaged = 7,   // "Packed data is damaged."
};

// The selector of the flat data segment at entry; the fault handlers load it.
extern uint16_t data_selector;

// The show's hooks, handed to runtime_start by the start-up: the runtime
// calls them and includes nothing of the show.
struct ShowHooks {
    void (*pre_init)();  // before the memory manager starts: the heap size
    void (*run)();       // the whole show
    void (*cleanup)();   // on every way out, the fault report's included
};
// The hooks runtime_start was handed; all null before.
extern ShowHooks runtime_hooks;

// Entered once from main with the arena base and the show's hooks; runs the
// whole show and ends the process.
[[noreturn]] void runtime_start(uint8_t* base, const ShowHooks& hooks);

// Makes fault_report the handler of the divide error (exception 0) and the
// general-protection fault (exception 13).
void install_fault_handlers();

// A fault's message and the exit code it ends the process with. Set by the
// fault entries and the memory manager's error paths just before they enter
// fault_report; `fault_message` is '$'-terminated.
extern const char* fault_message;
extern int fault_exit_code;

// Text mode, the message, the register dump, show_cleanup, mem_shutdown,
// exit. `frame` is the interrupted context, or null when the report is
// entered from a call (the memory manager); then the dump shows the caller.
[[noreturn]] void fault_report(const CpuRegisters* frame);

// Enters fault_report from a call site with `message` ('$'-terminated) and
// `exit_code`; the dump's CS:EIP shows the caller's return address.
[[noreturn]] void fault_from_call(const char* message, int exit_code);

// The register dump template, filled by fault_report (385 bytes with '$').
extern char register_dump[];
constexpr int register_dump_size = 385;

// Fills the dump's digit fields from `regs`; FLAGS always reads "CPAZSTIDO".
void fill_register_dump(const CpuRegisters& regs);

// Writes the bytes from `text` up to, not including, the first '$' to the
// console.
void print_dos_string(const char* text);

// Writes `value` as `width` (2, 4 or 8) upper-case hex digits, most
// significant first, and returns the pointer past the last digit written.
char* format_hex(uint32_t value, int width, char* destination);

// Offset of the process's environment block: NUL-terminated "NAME=value"
// strings, ended by an empty string.
uint32_t get_environment();

// ---- Memory manager ---------------------------------------------------------

// Bytes of heap to obtain; 0 means 524,288. Written by pre_init.
extern uint32_t mem_requested_size;
// Offset of the heap's first byte, which is also its first block header.
extern uint32_t mem_heap_start;
// Offset of the end header in the heap's last 16 bytes.
extern uint32_t mem_last_header;
// The host's handle of the heap block.
extern uint32_t mem_host_handle;

// 16-byte header in front of every block. Address fields are offsets.
struct BlockHeader {
    char marker[3];     // "QZV"
    char state;         // 'F' free, 'B' in use
    uint32_t previous;  // 0 for the first header
    uint32_t next;      // 0 for the end header
    uint32_t size;      // bytes of data after the header
};
static_assert(sizeof(BlockHeader) == 16);

// Error indexes of mem_init.
constexpr int mem_error_no_heap = 0;      // the host refused the heap
constexpr int mem_error_test_failed = 1;  // a byte failed the memory test

// Obtains, tests and lays out the heap. False with `error_index` set on failure.
bool mem_init(int* error_index);
void mem_shutdown();
uint8_t* mem_alloc(uint32_t size);
uint8_t* mem_alloc_top(uint32_t size);
void mem_free(uint8_t* data);
uint32_t mem_size(const uint8_t* data);
void mem_resize(uint8_t* data, uint32_t new_size);
void mem_check_chain();

// ---- Interrupt hooks and the tick service ------------------------------------

// A protected-mode interrupt handler.
using IrqHandler = void (*)();

struct IrqRecord {
    IrqHandler handler;             // the handler installed for the line
    uint16_t handler_selector;      // the flat code selector
    uint32_t previous_real_vector;  // segment:offset as found when hooked
    IrqHandler previous_handler;    // protected-mode vector as found when hooked
    uint16_t previous_selector;
    uint32_t callback;  // real-mode segment:offset of the line's callback
    uint8_t vector;     // 8 + line, or 0x70 + line - 8
    bool hooked;
};

// Stands for the handler a line had before it was hooked.
struct IrqToken {
    uint16_t selector;
    const IrqRecord* record;
};

extern IrqRecord irq_records[16];

IrqToken irq_get_handler(int line);
// Installs `handler` for the line.
void irq_hook(int line, IrqHandler handler);
// With the line's own token: restores the vectors it had before it was
// hooked and releases its callback. A line that is not hooked is left alone.
void irq_hook(int line, IrqToken token);

using TickRoutine = void (*)();

// The three routines the dispatcher calls on every tick, slot 1 first.
extern TickRoutine tick_slots[3];

void tick_dispatcher();
void tick_install();
void tick_set_rate(uint16_t divisor);
void tick_set_callback(TickRoutine routine);
void tick_remove();

// The show's timer divisor: 1,193,182 / 17,030 ticks a second.
constexpr uint16_t tick_divisor = 17030;

void keyboard_irq_off();
void keyboard_irq_on();

// ---- Fast paths ------------------------------------------------------------------

// 1: the hot routines that have a fast version (byte-identical to the plain
// one) take it; 0: every routine runs its plain version. Chosen before the
// show starts (1 unless a benchmark or test says otherwise) and read once
// per call, never per pixel.
extern uint8_t fast_paths_on;

// 1 where the processor gathers with AVX2, found once at start: the fast
// paths that gather take their AVX2 version only then, their 16-byte
// version otherwise (other processors, the browser). Tests set it to 0 to
// check the 16-byte versions on any machine.
extern uint8_t gather_fast_paths_on;
