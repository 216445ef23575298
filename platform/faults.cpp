// Processor faults as the host reports them: a divide error arrives as
// SIGFPE, a protection fault as SIGSEGV or SIGBUS. The handler reads the
// interrupted registers from the signal context (the low 32 bits of each on
// x86-64, the instruction pointer relative to the executable's load address)
// and passes them to the show's fault handler, which never returns; from
// then on the host takes no lock and calls no device.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>
#include <ucontext.h>

#include "platform/machine.h"
#include "platform/platform.h"

#if defined(__linux__)
extern "C" char __executable_start[];
#endif

namespace {

constexpr int divide_error = 0;
constexpr int protection_fault = 13;

FaultHandler divide_handler = nullptr;
FaultHandler protection_handler = nullptr;
pthread_t main_thread;
// Set for good once a fault signal's report begins: the interrupted code may
// hold any lock (the display server's, the C library's), so from here on
// nothing may take one.
volatile std::sig_atomic_t in_fault_signal = 0;

uintptr_t load_address()
{
#if defined(__linux__)
    return reinterpret_cast<uintptr_t>(__executable_start);
#else
    return 0;
#endif
}

#if defined(__linux__) && defined(__x86_64__)
uint32_t low32(long long value) { return static_cast<uint32_t>(static_cast<unsigned long long>(value)); }
#endif

CpuRegisters registers_of(void* context)
{
    CpuRegisters r{};
    host_read_segments(r);
#if defined(__linux__) && defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    const greg_t* g = uc->uc_mcontext.gregs;
    r.eax = low32(g[REG_RAX]);
    r.ebx = low32(g[REG_RBX]);
    r.ecx = low32(g[REG_RCX]);
    r.edx = low32(g[REG_RDX]);
    r.esi = low32(g[REG_RSI]);
    r.edi = low32(g[REG_RDI]);
    r.ebp = low32(g[REG_RBP]);
    r.esp = low32(g[REG_RSP]);
    r.eip = low32(static_cast<long long>(static_cast<uintptr_t>(g[REG_RIP]) - load_address()));
    r.cs = static_cast<uint16_t>(g[REG_CSGSFS] & 0xFFFF);
#else
    (void)context;
#endif
    return r;
}

void on_fault_signal(int signal, siginfo_t* info, void* context)
{
    // A fault signal sent from outside is the show's to report, whichever
    // thread the system picked to take it (the browser build has one thread).
#if !defined(__EMSCRIPTEN__)
    if (!host_on_main_thread() && info->si_code <= 0) {
        pthread_kill(main_thread, signal);
        return;
    }
#else
    (void)info;
#endif
    FaultHandler handler = signal == SIGFPE ? divide_handler : protection_handler;
    if (!handler) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    in_fault_signal = 1;
    handler(registers_of(context));
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

bool host_on_main_thread() { return pthread_equal(pthread_self(), main_thread) != 0; }

bool host_in_fault_signal() { return in_fault_signal != 0; }

void install_fault_signals()
{
    main_thread = pthread_self();

    // A stack of its own, so that a stack overflow can still be reported.
    static char alternate_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = on_fault_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGFPE, SIGSEGV, SIGBUS}) sigaction(signal, &action, nullptr);
}

FaultHandler host_get_fault_handler(int exception)
{
    return exception == divide_error ? divide_handler : exception == protection_fault ? protection_handler : nullptr;
}

void host_set_fault_handler(int exception, FaultHandler handler)
{
    if (exception == divide_error) divide_handler = handler;
    if (exception == protection_fault) protection_handler = handler;
}

void host_read_segments(CpuRegisters& r)
{
#if defined(__x86_64__) || defined(__i386__)
    uint16_t cs, ds, es, fs, gs, ss;
    asm volatile("mov %%cs, %0" : "=r"(cs));
    asm volatile("mov %%ds, %0" : "=r"(ds));
    asm volatile("mov %%es, %0" : "=r"(es));
    asm volatile("mov %%fs, %0" : "=r"(fs));
    asm volatile("mov %%gs, %0" : "=r"(gs));
    asm volatile("mov %%ss, %0" : "=r"(ss));
    r.cs = cs;
    r.ds = ds;
    r.es = es;
    r.fs = fs;
    r.gs = gs;
    r.ss = ss;
#else
    r.cs = r.ds = r.es = r.fs = r.gs = r.ss = 0;
#endif
}

uint32_t host_code_offset(const void* address)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - load_address());
}
