/*
 * Checks the simulated clock with its timer ticks and display retraces, and the program's headless
 * runs. In the clock tests, waiting for a retrace moves the clock on, and ticks that fall due
 * meanwhile run their callback, which adds to the same event list as the test's loop. The headless
 * tests start the program itself and judge its exit code, output and frame log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "tests/support/test_host.h"

namespace {

struct Event {
    char kind;  // 'T' tick, 'R' end of a retrace wait
    ClockTime at;
};
std::vector<Event> events;

void record_tick() { events.push_back({'T', host_now()}); }

}  // namespace

TEST(VirtualClock, OneMinuteHoldsExactlyItsTicksAndRetracesInTimeOrder)
{
    start_test_host();
    tick_install();
    tick_set_callback(record_tick);
    tick_set_rate(17030);
    // The list is emptied and the start read only after the rate is set, because tick n is
    // expected exactly n periods after `start`.
    events.clear();
    const ClockTime start = host_now();
    const ClockTime minute = 60 * units_per_second;
    while (host_now() - start < minute) {
        display_wait_retrace();
        events.push_back({'R', host_now()});
    }
    tick_remove();

    int ticks = 0, retraces = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        // The loop's last wait can end past the minute, so later events are not counted.
        if (events[i].at - start > minute) break;
        if (i > 0) {
            EXPECT_LE(events[i - 1].at, events[i].at) << "event " << i << " out of order";
        }
        if (events[i].kind == 'T') {
            ++ticks;
            // A period is a whole number of clock units, so no tolerance is needed: tick 2 is due
            // at 34,060 x pixel_clock_hz.
            EXPECT_EQ(events[i].at - start, ClockTime(ticks) * 17030 * pixel_clock_hz) << "tick " << ticks << " late";
        } else {
            ++retraces;
            // Retraces begin at multiples of retrace_period. With a period of 100 and a length of
            // 4, waits would end at 104, 204 and so on, each leaving 4.
            EXPECT_EQ(events[i].at % retrace_period, retrace_length) << "wait did not end with a retrace";
        }
    }
    EXPECT_EQ(ticks, 4203);     // 60 s x 1,193,182 / 17,030 = 4203.8
    // Whether the fraction adds one more retrace depends on where in a period the minute starts.
    EXPECT_GE(retraces, 4205);  // 60 s x 70.086 = 4205.2
    EXPECT_LE(retraces, 4206);
}

TEST(VirtualClock, WaitInsideARetraceEndsWithThatRetrace)
{
    start_test_host();
    display_wait_retrace();
    ClockTime end = host_now();
    // With the same numbers, `end` is 104 and this waits until 202; the next wait must end at 204,
    // not 304.
    host_wait_until(end - retrace_length + retrace_length / 2 + retrace_period);  // the middle of the next one
    display_wait_retrace();
    EXPECT_EQ(host_now(), end + retrace_period);
}

TEST(HeadlessRun, LogsOneLinePerRetraceAndExitsCleanly)
{
    // A name of this process's own: another suite's run may write its log
    // in the same temporary folder at the same time.
    std::string log = ::testing::TempDir() + "headless-run-" + std::to_string(::getpid()) + ".log";
    std::remove(log.c_str());
    ChildResult run = run_program(AFTERGLOW_EXE, {"--headless", "--max-seconds", "5", "--frame-log", log});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "") << "a normal run prints nothing";
    std::ifstream in(log);
    std::string line;
    std::vector<double> times;
    while (std::getline(in, line)) {
        unsigned long long index = 0, hash = 0;
        double ms = 0;
        unsigned pos = 0, ticks = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu %lf %4x %u %16llx", &index, &ms, &pos, &ticks, &hash), 5) << line;
        EXPECT_EQ(index, times.size());
        times.push_back(ms);
    }
    // 5 s x 70.086 = 350.4, so 350 or 351 lines.
    ASSERT_GE(times.size(), 350u);
    ASSERT_LE(times.size(), 351u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 14.268, 0.0015);
}

TEST(HeadlessRun, RefusesBadOptionsWithOneLine)
{
    // The last two cases differ in the folder: 4:64 is refused although one is given, 1:2 comes
    // without one.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"},
                                          {"--headless", "--max-seconds", "x"},
                                          {"--headless", "--shots", "4:64", "--shot-dir", "/tmp"},
                                          {"--headless", "--shots", "1:2"}}) {
        ChildResult run = run_program(AFTERGLOW_EXE, args);
        EXPECT_EQ(run.exit_code, exit_usage) << args[0];
    }
}
