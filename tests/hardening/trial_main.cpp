// A trial build of the program for the hardening tests: the show as shipped,
// plus a processor fault raised at the N-th call of the tick (`on_tick`), of
// the main loop's retrace wait or of the player's rendering (on the audio
// device's thread in the window), and a journal (written to a file) of the
// faulting code's address, the machine as the program leaves it, each window
// and audio device the back end closes, and the exit code. Never installed.
#include <SDL2/SDL.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xmp.h>

#include "app/options.h"
#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"

extern "C" {
void __real__Z7on_tickv();
void __real__Z20display_wait_retracev();
[[noreturn]] void __real__Exit(int code);
void __real_SDL_DestroyWindow(SDL_Window* window);
void __real_SDL_CloseAudioDevice(SDL_AudioDeviceID device);
int __real_xmp_play_frame(xmp_context context);
}

namespace {

enum class Fault { none, divide, access };
enum class Place { tick, frame, audio };

Fault fault = Fault::none;
Place place = Place::tick;
long fault_after = 0;
long calls = 0;
int journal = -1;
InterruptHandler timer_vector_at_start = nullptr;

void note(const std::string& line)
{
    if (journal < 0) return;
    std::string text = line + "\n";
    if (::write(journal, text.data(), text.size()) < 0) return;
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A real divide instruction with a zero divisor and a real store to an
// address no process maps, so the processor itself raises the fault.
__attribute__((noinline)) void raise_divide_error()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("xorl %%ecx, %%ecx\n\tdivl %%ecx" ::: "eax", "ecx", "edx", "cc");
#else
    std::raise(SIGFPE);
#endif
}

__attribute__((noinline)) void raise_access_fault()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("movl $1, (%0)" ::"r"(uintptr_t{16}) : "memory");
#else
    std::raise(SIGSEGV);
#endif
}

void count_call(Place here)
{
    if (fault == Fault::none || here != place || ++calls != fault_after) return;
    if (fault == Fault::divide) raise_divide_error();
    raise_access_fault();
}

// Called by the host on its way out, once it has closed its devices.
void note_exit_state(int)
{
    note(std::string("display ") + (host_display_is_open() ? "open" : "closed"));
    note(std::string("keyboard line ") + ((pic_read_mask() & 0x02) ? "masked" : "unmasked"));
    const std::vector<uint8_t>& log = host_timer_log();
    bool default_rate = log.size() >= 3 && log[log.size() - 3] == 0x36 && log[log.size() - 2] == 0 && log.back() == 0;
    note(std::string("timer ") + (default_rate ? "at the default rate" : "still programmed"));
    note(std::string("timer vector ") + (host_get_vector(8) == timer_vector_at_start ? "restored" : "hooked"));
    note(std::string("audio ") + (host_audio_is_open() ? "open" : "closed"));
}

[[noreturn]] void usage()
{
    std::fputs("usage: afterglow_trial [--raise divide|access tick|frame|audio N] [--journal FILE] [show options...]\n",
               stderr);
    std::exit(exit_usage);
}

}  // namespace

extern "C" void __wrap__Z7on_tickv()
{
    count_call(Place::tick);
    __real__Z7on_tickv();
}

extern "C" void __wrap__Z20display_wait_retracev()
{
    count_call(Place::frame);
    __real__Z20display_wait_retracev();
}

extern "C" int __wrap_xmp_play_frame(xmp_context context)
{
    count_call(Place::audio);
    return __real_xmp_play_frame(context);
}

extern "C" [[noreturn]] void __wrap__Exit(int code)
{
    note("exit " + std::to_string(code));
    __real__Exit(code);
}

extern "C" void __wrap_SDL_DestroyWindow(SDL_Window* window)
{
    note("window closed");
    __real_SDL_DestroyWindow(window);
}

extern "C" void __wrap_SDL_CloseAudioDevice(SDL_AudioDeviceID device)
{
    note("audio device closed");
    __real_SDL_CloseAudioDevice(device);
}

int main(int argc, char** argv)
{
    std::vector<char*> show_args = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--raise" && i + 3 < argc) {
            std::string kind = argv[i + 1], where = argv[i + 2];
            fault = kind == "divide" ? Fault::divide : kind == "access" ? Fault::access : Fault::none;
            place = where == "frame" ? Place::frame : where == "audio" ? Place::audio : Place::tick;
            fault_after = std::strtol(argv[i + 3], nullptr, 10);
            if (fault == Fault::none || (where != "tick" && where != "frame" && where != "audio") || fault_after <= 0)
                usage();
            i += 3;
        } else if (arg == "--journal" && i + 1 < argc) {
            journal = ::open(argv[++i], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        } else {
            show_args.push_back(argv[i]);
        }
    }
    show_args.push_back(nullptr);

    host_set_exit_observer(note_exit_state);
    run_afterglow(parse_options(static_cast<int>(show_args.size()) - 1, show_args.data()), [] {
        timer_vector_at_start = host_get_vector(8);
        note("divide code at " + hex(host_code_offset(reinterpret_cast<const void*>(&raise_divide_error))));
        note("access code at " + hex(host_code_offset(reinterpret_cast<const void*>(&raise_access_fault))));
    });
}
