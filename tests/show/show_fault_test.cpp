/*
 * Runs the show in a child process, breaks it off with a segmentation fault raised from a timer
 * signal, and checks what the child leaves behind. An exit observer set before the start prints
 * the machine's state as the process ends, so the parent can read it from the same output as the
 * fault report.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/time.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/test_host.h"

namespace {

// What the machine looks like as the process ends.
void report_machine(int)
{
    // The last three entries are read below, so the log must hold at least three by then.
    const auto& timer = host_timer_log();
    char line[160];
    int n = std::snprintf(line, sizeof line, "[display %s][keyboard %s][timer %02X %02X %02X][audio %s][ticks %u]",
                          host_display_is_open() ? "open" : "closed", (pic_read_mask() & 0x02) ? "masked" : "unmasked",
                          timer[timer.size() - 3], timer[timer.size() - 2], timer[timer.size() - 1],
                          host_audio_is_open() ? "open" : "closed", tick_count);
    console_write(line, static_cast<size_t>(n));
}

void fault_now(int) { std::raise(SIGSEGV); }

}  // namespace

TEST(ShowFault, InTheMiddleOfTheShowGoesStraightToTheReportAndRestoresTheMachine)
{
    ChildResult child = run_in_child([] {
        host_set_exit_observer(report_machine);
        // The handler goes in before the timer is armed: an unhandled SIGALRM would end the child.
        std::signal(SIGALRM, fault_now);
        // The zeroed interval makes the timer fire once, after 300000 microseconds, or 0.3 s.
        itimerval in_a_while{};
        in_a_while.it_value.tv_usec = 300000;
        setitimer(ITIMER_REAL, &in_a_while, nullptr);
        runtime_start(host_program_base(), show_hooks);
    });
    EXPECT_EQ(child.exit_code, exit_protection_fault);
    // Searching backwards from position 0 can match only there, so nothing may precede the report.
    EXPECT_EQ(child.output.rfind("General protecion fault ;) ;)\n\r" + std::string(80, '-'), 0), 0u) << child.output;
    EXPECT_NE(child.output.find("[display closed][keyboard unmasked][timer 36 00 00][audio closed]"), std::string::npos)
        << child.output;
    EXPECT_EQ(child.output.find("[ticks 0]"), std::string::npos) << "the fault came before the show ran";
}
