// The two ways start-up can fail before anything is set up: no extended
// memory for the heap, and a heap that fails its memory test (a bit stuck
// at 0). Each ends with its message alone, its exit code, and the machine
// as it was: no display, keyboard line unmasked, timer never programmed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

InterruptHandler timer_vector_at_start = nullptr;

// What the machine looks like as the process ends, after its messages.
void report_machine(int)
{
    char line[160];
    int n = std::snprintf(line, sizeof line, "[display %s][keyboard %s][timer %s][timer vector %s][audio %s]",
                          host_display_is_open() ? "open" : "closed", (pic_read_mask() & 0x02) ? "masked" : "unmasked",
                          host_timer_log().empty() ? "never programmed" : "programmed",
                          host_get_vector(8) == timer_vector_at_start ? "as at start" : "changed",
                          host_audio_is_open() ? "open" : "closed");
    console_write(line, static_cast<size_t>(n));
}

// Whatever extended memory is left is taken, as if another program held it.
void take_all_extended_memory()
{
    uint32_t offset = 0, handle = 0;
    for (uint32_t size = 1u << 30; size >= 16; size /= 2)
        while (host_alloc_memory(size, &offset, &handle)) {}
}

#if defined(__linux__) && defined(__x86_64__)
constexpr bool can_stick_a_bit = true;

// A byte of the heap whose lowest bit reads 0 whatever is written: its page
// is read-only, the first store to it is let through with a single step,
// and the step's trap clears the bit before the store is read back.
uint8_t* stuck_page = nullptr;
constexpr long trap_flag = 0x100;

void on_store_to_stuck_page(int, siginfo_t* info, void* context)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    auto* at = static_cast<uint8_t*>(info->si_addr);
    if (at < stuck_page || at >= stuck_page + page) {
        std::signal(SIGSEGV, SIG_DFL);
        return;
    }
    ::mprotect(stuck_page, static_cast<size_t>(page), PROT_READ | PROT_WRITE);
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] |= trap_flag;
}

void after_the_store(int, siginfo_t*, void* context)
{
    stuck_page[0] &= 0xFE;
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~trap_flag;
}

void stick_a_bit_in_the_heap()
{
    // The heap comes from the start of extended memory, once the test's own
    // heap has gone back; its bad byte lies some pages in.
    mem_shutdown();
    stuck_page = host_program_base() + 0x10000 + 100 * ::sysconf(_SC_PAGESIZE);
    struct sigaction segv {
    }, trap{};
    segv.sa_sigaction = on_store_to_stuck_page;
    segv.sa_flags = SA_SIGINFO;
    trap.sa_sigaction = after_the_store;
    trap.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &segv, nullptr);
    sigaction(SIGTRAP, &trap, nullptr);
    ::mprotect(stuck_page, static_cast<size_t>(::sysconf(_SC_PAGESIZE)), PROT_READ);
}
#else
constexpr bool can_stick_a_bit = false;
void stick_a_bit_in_the_heap() {}
#endif

}  // namespace

TEST(StartupFailure, EndsWithItsMessageAndExitCodeAndTheMachineUntouched)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* message;
        int exit_code;
    };
    const Case cases[] = {
        {"no extended memory", take_all_extended_memory, "Not enough extended memory.\n\r", exit_no_extended_memory},
        {"a bit stuck at 0", stick_a_bit_in_the_heap, "Memory error.\n\r", exit_memory_test_failed},
    };
    // The memory test both as written and eight bytes at a time.
    for (const Case& c : cases)
        for (uint8_t fast : {0, 1}) {
            if (c.exit_code == exit_memory_test_failed && !can_stick_a_bit) continue;
            ChildResult child = run_in_child([&] {
                timer_vector_at_start = host_get_vector(8);
                host_set_exit_observer(report_machine);
                c.prepare();
                fast_paths_on = fast;
                runtime_start(host_program_base(), show_hooks);
            });
            EXPECT_EQ(child.exit_code, c.exit_code) << c.name << (fast ? ", fast" : ", plain");
            EXPECT_EQ(child.output, std::string(c.message) +
                                        "[display closed][keyboard unmasked][timer never programmed]"
                                        "[timer vector as at start][audio closed]")
                << c.name << (fast ? ", fast" : ", plain");
        }
}

TEST(StartupFailure, TooLittleExtendedMemoryOnTheCommandLineIsNotEnough)
{
    // The show asks for 2,800 KB.
    for (const char* kb : {"0", "1024", "2048"}) {
        ChildResult run = run_program(AFTERGLOW_EXE, {"--headless", "--extended-memory", kb});
        EXPECT_EQ(run.exit_code, exit_no_extended_memory) << kb;
        EXPECT_EQ(run.output, "Not enough extended memory.\n\r") << kb;
    }
    ChildResult enough =
        run_program(AFTERGLOW_EXE, {"--headless", "--extended-memory", "2800", "--max-seconds", "0.5"});
    EXPECT_EQ(enough.exit_code, 0);
    EXPECT_EQ(enough.output, "");
}
