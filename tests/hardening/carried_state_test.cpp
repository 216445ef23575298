// The state a run passes to the image that plays the show again, set in the
// environment by hand: anything afterglow would not have written there is
// refused with one line and 64 before the show starts, never followed; what
// it writes is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/part_assignment.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/hardening/program_runs.h"

TEST(CarriedState, AnythingAfterglowWouldNotWriteIsRefusedInOneLine)
{
    struct Case {
        const char* value;
        const char* says;
    };
    // The fields are the run clock, the volume up to 100, the muted flag as 0 or 1, the log
    // descriptor or -1, and optionally the paused flag. The text must be exactly what the writer
    // produces, so a leading zero, a plus sign, a doubled or trailing space or a sixth field is
    // refused even where the numbers could be read.
    const Case cases[] = {
        {"-1 100 0 -1", "AFTERGLOW_CARRIED holds what afterglow never sets there"},  // a clock that wraps
        {"0 100 0 2", "never sets there"},                                           // standard error as the log
        {"0 100 0 0", "never sets there"},
        {"0 101 0 -1", "never sets there"},
        {"0 100 2 -1", "never sets there"},
        {"0 100 0 -2", "never sets there"},
        {"18446744073709551615 100 0 -1", "never sets there"},  // past a week of clock
        {"00 100 0 -1", "never sets there"},
        {"0  100 0 -1", "never sets there"},
        {"0 100 0 -1 ", "never sets there"},
        {"0 100 0 -1 2", "never sets there"},
        {"0 100 0 -1 0 0", "never sets there"},
        {"0 100 0", "never sets there"},
        {"+0 100 0 -1", "never sets there"},
        {"0 100 0 -1\nsecond line", "never sets there"},
        {"", "never sets there"},
        {"0 100 0 9", "AFTERGLOW_CARRIED names frame log descriptor 9, which is not open"},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.environment = {std::string("AFTERGLOW_CARRIED=") + c.value};
        ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--headless", "--max-seconds", "0.5"}, setup);
        EXPECT_EQ(run.exit_code, exit_usage) << c.value;
        EXPECT_EQ(run.err.rfind(std::string("afterglow: "), 0), 0u) << c.value << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.value << ": " << run.err;
        // The first newline must be the last character, which also proves that the value with a
        // line break in it is not echoed as it stands.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.value << ": one line, " << run.err;
    }
}

TEST(CarriedState, WhatAfterglowWritesIsTakenBack)
{
    // The values sit at the edges: clock 0 and a full week of 604800 seconds, volume 0 and 100,
    // both flags each way. Descriptors 3 and 12345 need not be open here, because parsing reads
    // only the text; the check that a descriptor is open is seen in the program runs above.
    for (Carried kept :
         {Carried{true, 0, 100, false, false, -1}, Carried{true, 604800 * units_per_second, 0, true, true, 3},
          Carried{true, 123456789, 40, false, true, 12345}}) {
        Carried back;
        ASSERT_TRUE(parse_carried(carried_text(kept), back)) << carried_text(kept);
        EXPECT_EQ(back.run_clock, kept.run_clock);
        EXPECT_EQ(back.volume, kept.volume);
        EXPECT_EQ(back.muted, kept.muted);
        EXPECT_EQ(back.paused, kept.paused);
        EXPECT_EQ(back.log_fd, kept.log_fd);
    }
    // The page's form carries no pause.
    for (const char* value : {"70000000 60 1 -1", "70000000 60 1 -1 0"}) {
        RunSetup setup;
        setup.environment = {std::string("AFTERGLOW_CARRIED=") + value};
        ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--headless", "--max-seconds", "0.5"}, setup);
        EXPECT_EQ(run.exit_code, 0) << value << ": " << run.err;
        EXPECT_EQ(run.err, "") << value;
    }
}

TEST(CarriedState, AWorkersAssignmentIsTakenOnlyAsItIsWritten)
{
    // The form is first frame, end and file name. The end must lie past the first frame, so 5 3
    // and 3 3 are refused, as are a missing name, a sign, a leading zero, a doubled space and a
    // number too large for 64 bits.
    for (const char* value : {"", "5", "5 3 f.nut", "3 3 f.nut", "-1 3 f.nut", "1 3 ", "1 3", "01 3 f.nut",
                              "1  3 f.nut", "1 99999999999999999999 f.nut", "+1 3 f.nut"}) {
        RunSetup setup;
        setup.environment = {std::string("AFTERGLOW_PART=") + value};
        ProgramRun run =
            run_program_with(AFTERGLOW_EXE, {"--record", scratch_path("w.mkv"), "--max-seconds", "1"}, setup);
        EXPECT_EQ(run.exit_code, exit_usage) << value << ": " << run.err;
        EXPECT_EQ(run.err, "afterglow: AFTERGLOW_PART holds what afterglow never sets there for a worker: unset it\n")
            << value;
    }
}

TEST(CarriedState, AWorkersAssignmentThatTheRunWritesIsTakenBack)
{
    // The file name is everything after the second space, so names with spaces, or of a single
    // space, must survive. The last case has the largest possible end and a segment of one frame.
    for (const PartAssignment& made :
         {PartAssignment{0, 70, "/tmp/r.mkv.42.parts/part-0000.nut"}, PartAssignment{70, 141, "a b.nut"},
          PartAssignment{UINT64_MAX - 1, UINT64_MAX, " "}}) {
        PartAssignment back;
        // Stops the test on failure, as the fields compared below would then mean nothing.
        ASSERT_TRUE(parse_part_assignment(part_assignment_text(made), back)) << part_assignment_text(made);
        EXPECT_EQ(back.first, made.first);
        EXPECT_EQ(back.end, made.end);
        EXPECT_EQ(back.file, made.file);
    }
}
