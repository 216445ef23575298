// The PC the show believes it runs on: display, palette, retrace, keyboard
// port, interrupt controller, interval timer, interrupt and fault vectors,
// extended memory, console, environment and process exit. Every operation
// here is an interrupt window: timer ticks that have come due run before it
// returns.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Display (VGA mode 13h) -------------------------------------------------

// Opens the 320 x 200 x 256 display, or clears it if it is already open.
void display_open();
// Closes the display ("text mode").
void display_close();
// Sets all 256 DAC entries from 768 bytes of 6-bit levels (red, green, blue).
void display_set_palette(const uint8_t* palette);
// Returns when the next vertical retrace has begun and ended; called inside
// a retrace, returns when that retrace ends.
void display_wait_retrace();
// Shows 64,000 palette indices, row-major, top row first.
void display_show(const uint8_t* pixels);

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr int screen_bytes = screen_width * screen_height;
constexpr int palette_bytes = 768;

// ---- Keyboard controller, interrupt controller, interval timer --------------

// The keyboard data port: the next scan-code byte if one has arrived since
// the last read, otherwise the last byte again (0 before any key).
uint8_t keyboard_read_port();

// The master interrupt controller's mask (bit n masks line n) and its
// end-of-interrupt command.
uint8_t pic_read_mask();
void pic_write_mask(uint8_t mask);
void pic_end_of_interrupt();

// Programs channel 0 of the interval timer as the chip receives it: the
// control byte, then the divisor's low and high byte (0 means 65536).
void timer_program(uint8_t control, uint8_t low, uint8_t high);

// ---- Interrupt and fault vectors --------------------------------------------

using InterruptHandler = void (*)();

InterruptHandler host_get_vector(uint8_t vector);
void host_set_vector(uint8_t vector, InterruptHandler handler);
// Real-mode vectors, as segment << 16 | offset.
uint32_t host_get_real_vector(uint8_t vector);
void host_set_real_vector(uint8_t vector, uint32_t segment_offset);
// A real-mode address that enters `procedure` when real-mode code calls it.
uint32_t host_alloc_callback(InterruptHandler procedure);
void host_free_callback(uint32_t segment_offset);

// The registers of a context, each the low 32 (or 16) bits of the host's.
struct CpuRegisters {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp, eip;
    uint16_t cs, ds, es, fs, gs, ss;
};

// Processor exceptions the host reports: 0 divide error, 13 protection fault.
using FaultHandler = void (*)(const CpuRegisters& interrupted);
FaultHandler host_get_fault_handler(int exception);
void host_set_fault_handler(int exception, FaultHandler handler);

// The current segment registers (cs, ds, es, fs, gs, ss) of the caller.
void host_read_segments(CpuRegisters& registers);
// A code address as an offset from the executable's load address.
uint32_t host_code_offset(const void* address);

// ---- Audio --------------------------------------------------------------------

// Fills `count` interleaved stereo frames of signed 16-bit samples. Runs on
// the audio device's own thread, or on the main thread when the host renders
// the sound on its clock.
using AudioRender = void (*)(int16_t* frames, uint32_t count);

// Opens the audio output at `rate` frames a second, paused. False when there
// is no audio device: the show then runs as on a PC without a sound card.
bool audio_open(uint32_t rate, AudioRender render);
// Starts pulling frames; frame 0 is heard now.
void audio_start();
// Stops and closes the output; no render call runs after it returns.
void audio_close();
// The frame being heard now, counted from audio_start: exact when the host
// renders on its clock, an estimate of what the device plays otherwise.
uint64_t audio_heard_frame();
// Whether anything takes the frames rendered once the output is open: a
// device, or an observer of the audio rendered on the clock (a record, a
// WAV). When nothing does they are dropped, and need not be mixed.
bool audio_is_heard();

// ---- Memory, console, environment, exit ----------------------------------------

// Byte 0 of the arena; never itself part of the heap.
uint8_t* host_program_base();
// An extended-memory block of `size` bytes: its offset from the arena base
// and a handle. False when the host cannot supply it.
bool host_alloc_memory(uint32_t size, uint32_t* offset, uint32_t* handle);
void host_free_memory(uint32_t handle);

void console_write(const char* bytes, size_t count);
// Offset of the environment block: "NAME=value" strings, each NUL-ended,
// then an empty string.
uint32_t host_environment();

// Closes every device the host opened and ends the process.
[[noreturn]] void host_exit(int code);

// Called at an interrupt window when the user closes the window or the run's
// time is up; it must end the process.
void host_set_quit_handler(void (*handler)());
