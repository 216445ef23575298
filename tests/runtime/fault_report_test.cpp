/*
 * Child processes are made to fault, and the text and exit code they leave behind are checked,
 * since a reported fault ends the process it happens in. The first two tests install the handlers
 * themselves before faulting, while the last one signals the whole program from outside. Reports
 * are matched from their first byte, so nothing may be printed ahead of the message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

// Volatile keeps the compiler from folding the division or dropping its unused result.
volatile int zero = 0;
volatile int sink = 0;

// Kept out of line so that the dividing instruction lies within this function's own address range,
// which the test compares with the reported EIP.
__attribute__((noinline)) void divide_by_zero() { sink = 1000 / zero; }

void report_display_state(int)
{
    const char* state = host_display_is_open() ? "[display open]" : "[display closed]";
    console_write(state, std::char_traits<char>::length(state));
}

}  // namespace

TEST(FaultReport, DivideErrorShowsTheFaultingInstructionAndClosesTheDisplay)
{
    ChildResult child = run_in_child([] {
        install_fault_handlers();
        host_set_exit_observer(report_display_state);
        display_open();
        divide_by_zero();
    });
    EXPECT_EQ(child.exit_code, exit_division_by_zero);
    ASSERT_EQ(child.output.rfind("Division by zero\n\r" + std::string(80, '-') + "EAX=", 0), 0u) << child.output;
    EXPECT_NE(child.output.find("[display closed]"), std::string::npos);
    uint32_t function = host_code_offset(reinterpret_cast<const void*>(&divide_by_zero));
    size_t at = child.output.find("CS:EIP=");
    // "CS:EIP=" takes 7 characters and the selector with its colon 5, so the eight offset digits
    // start 12 past the match.
    uint32_t shown = static_cast<uint32_t>(std::stoul(child.output.substr(at + 12, 8), nullptr, 16));
    EXPECT_GE(shown, function);
    EXPECT_LT(shown, function + 64);
}

TEST(FaultReport, ProtectionFaultHasItsOwnMessageAndCode)
{
    ChildResult child = run_in_child([] {
        install_fault_handlers();
        std::raise(SIGSEGV);
    });
    EXPECT_EQ(child.exit_code, exit_protection_fault);
    EXPECT_EQ(child.output.rfind("General protecion fault ;) ;)\n\r", 0), 0u) << child.output;
    EXPECT_NE(child.output.find("FLAGS=CPAZSTIDO      FS="), std::string::npos);
}

TEST(FaultReport, ASignalledShowStopsWithTheReportAndRestoresTheMachine)
{
    ChildResult child = run_program(AFTERGLOW_EXE, {"--headless"}, [](int pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGFPE);
    });
    EXPECT_EQ(child.exit_code, exit_division_by_zero);
    const std::string rule(80, '-');
    // The dump template is 385 characters including its closing "$", which is not printed: 18 +
    // 384 = 402.
    ASSERT_EQ(child.output.size(), std::string("Division by zero\n\r").size() + 385 - 1) << child.output;
    EXPECT_EQ(child.output.rfind("Division by zero\n\r" + rule, 0), 0u);
    EXPECT_EQ(child.output.substr(child.output.size() - 80), rule);
}
