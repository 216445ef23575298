// The few machine services the memory manager and the unpacker rely on,
// over a plain arena, for fuzz targets that run them without the show's
// host. A fault report does not end the process here: it jumps back to the
// target, which checks what was reported.
#pragma once

#include <csetjmp>
#include <cstdint>

// Where fault_from_call jumps, with the message and exit code it was given.
extern std::jmp_buf fuzz_fault_exit;
extern const char* fuzz_fault_message;
extern int fuzz_fault_code;

// Starts the memory manager on a heap of `size` bytes inside a fresh arena.
void fuzz_heap_start(uint32_t size);

// Frees every block still in use, leaving the heap as one free block; for
// the blocks a reported fault left behind.
void fuzz_heap_release_all();
