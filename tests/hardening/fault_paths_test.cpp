// Faults in the running program: processor faults raised inside the show by
// the trial build, fault signals and termination signals sent from outside.
// Each must print exactly its report, leave the machine restored and end
// with its documented exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>

#include "runtime/runtime.h"
#include "tests/hardening/program_runs.h"

namespace {

// The whole of what a fault prints: the message, then the register dump
// with every digit field filled and the FLAGS field as it stands.
std::regex report_of(const std::string& message)
{
    const std::string rule = "-{80}";
    const std::string d8 = "[0-9A-F]{8}", d4 = "[0-9A-F]{4}";
    return std::regex("^" + message + "\n\r" + rule +                                                   //
                      "EAX=" + d8 + " ESI=" + d8 + " CS:EIP=" + d4 + ":" + d8 + " DS=" + d4 + "\n\r" +  //
                      "EBX=" + d8 + " EDI=" + d8 + " SS:ESP=" + d4 + ":" + d8 + " ES=" + d4 + "\n\r" +  //
                      "ECX=" + d8 + " EBP=" + d8 + " FLAGS=CPAZSTIDO {6}FS=" + d4 + "\n\r" +            //
                      "EDX=" + d8 + " {35}GS=" + d4 + "\n\r" + rule + "$");
}

const char* const division_message = "Division by zero";
const char* const protection_message = "General protecion fault ;\\) ;\\)";

// What every way out of the show leaves behind, as the journal records it.
const std::vector<std::string> restored_machine = {"keyboard line unmasked", "timer at the default rate",
                                                   "timer vector restored", "audio closed"};

void expect_restored(const ProgramRun& run, int exit_code, const std::string& name)
{
    for (const std::string& line : restored_machine)
        EXPECT_NE(std::find(run.journal.begin(), run.journal.end(), line), run.journal.end()) << name << ": " << line;
    ASSERT_FALSE(run.journal.empty()) << name;
    EXPECT_EQ(run.journal.back(), "exit " + std::to_string(exit_code)) << name;
    EXPECT_EQ(run.exit_code, exit_code) << name;
}

// The offset the journal gives for the trial's code that raises `kind`.
uint32_t raising_code(const ProgramRun& run, const std::string& kind)
{
    std::string prefix = kind + " code at ";
    for (const std::string& line : run.journal)
        if (line.rfind(prefix, 0) == 0)
            return static_cast<uint32_t>(std::stoul(line.substr(prefix.size()), nullptr, 16));
    return 0;
}

uint32_t reported_eip(const std::string& report)
{
    size_t at = report.find("CS:EIP=");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(report.substr(at + 12, 8), nullptr, 16));
}

// A headless run without a sound card never ends by itself: the show waits
// in order 0. It runs until a signal arrives once frames are being shown.
ProgramRun signalled_show(int signal, const std::vector<std::string>& environment = {},
                          const std::vector<std::string>& extra = {"--headless", "--no-sound"})
{
    std::string log = scratch_path("frames.log");
    std::vector<std::string> args = {"--frame-log", log};
    args.insert(args.end(), extra.begin(), extra.end());
    RunSetup setup;
    setup.environment = environment;
    setup.while_running = [&](int pid) {
        EXPECT_TRUE(wait_for_file(log, 4096)) << "the show never showed a frame";
        ::kill(pid, signal);
    };
    return run_trial(args, setup);
}

}  // namespace

TEST(FaultsInsideTheShow, PrintTheirReportAtTheFaultingInstructionAndRestoreTheMachine)
{
    struct Case {
        const char* kind;
        const char* place;
        const char* message;
        int exit_code;
    };
    // The 200th tick comes about three seconds into the show; the 150th
    // retrace wait is in the middle of the main loop.
    const Case cases[] = {
        {"divide", "tick", division_message, exit_division_by_zero},
        {"divide", "frame", division_message, exit_division_by_zero},
        {"access", "tick", protection_message, exit_protection_fault},
        {"access", "frame", protection_message, exit_protection_fault},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.kind) + " in the " + c.place;
        std::string when = std::string(c.place) == "tick" ? "200" : "150";
        ProgramRun run = run_trial({"--raise", c.kind, c.place, when, "--headless"});
        EXPECT_TRUE(std::regex_match(run.out, report_of(c.message))) << name << ":\n" << run.out;
        uint32_t code = raising_code(run, c.kind);
        EXPECT_GE(reported_eip(run.out), code) << name;
        EXPECT_LT(reported_eip(run.out), code + 32) << name;
        EXPECT_NE(std::find(run.journal.begin(), run.journal.end(), "display closed"), run.journal.end()) << name;
        expect_restored(run, c.exit_code, name);
        EXPECT_EQ(run.err, "") << name;
    }
}

TEST(FaultSignalsFromOutside, PrintTheReportOfTheirFaultAndRestoreTheMachine)
{
    struct Case {
        int signal;
        const char* message;
        int exit_code;
    };
    const Case cases[] = {
        {SIGFPE, division_message, exit_division_by_zero},
        {SIGSEGV, protection_message, exit_protection_fault},
        {SIGBUS, protection_message, exit_protection_fault},
    };
    for (const Case& c : cases) {
        std::string name = strsignal(c.signal);
        ProgramRun run = signalled_show(c.signal);
        EXPECT_TRUE(std::regex_match(run.out, report_of(c.message))) << name << ":\n" << run.out;
        EXPECT_NE(std::find(run.journal.begin(), run.journal.end(), "display closed"), run.journal.end()) << name;
        expect_restored(run, c.exit_code, name);
    }
}

TEST(TerminationSignals, EndTheShowThroughTheNormalShutdownSilently)
{
    for (int signal : {SIGINT, SIGTERM}) {
        std::string name = strsignal(signal);
        ProgramRun run = signalled_show(signal);
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_NE(std::find(run.journal.begin(), run.journal.end(), "display closed"), run.journal.end()) << name;
        expect_restored(run, exit_normal, name);
    }
}

TEST(WindowRunsEndingAbnormally, AFaultLeavesTheDevicesToTheProcessEndASignalToEndClosesThem)
{
    // A fault report runs in a signal handler that may have interrupted the
    // display server's or the sound library's own code: it restores the
    // machine and ends the process, which releases the window and the
    // device, without calling into either.
    struct Case {
        const char* name;
        int signal;                      // sent from outside, or 0
        std::vector<std::string> raise;  // a fault raised inside, or nothing
        int exit_code;
        bool devices_closed;
    };
    const Case cases[] = {
        {"divide error in the tick", 0, {"--raise", "divide", "tick", "100"}, exit_division_by_zero, false},
        {"protection fault in the main loop", 0, {"--raise", "access", "frame", "100"}, exit_protection_fault, false},
        {"SIGSEGV from outside", SIGSEGV, {}, exit_protection_fault, false},
        {"SIGTERM", SIGTERM, {}, exit_normal, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> environment = window_without_hardware(scratch_path("audio.raw"));
        ProgramRun run;
        if (c.signal != 0) {
            run = signalled_show(c.signal, environment, {});
        } else {
            RunSetup setup;
            setup.environment = environment;
            run = run_trial(c.raise, setup);
        }
        auto has = [&](const std::string& line) {
            return std::find(run.journal.begin(), run.journal.end(), line) != run.journal.end();
        };
        EXPECT_EQ(has("window closed"), c.devices_closed) << c.name;
        EXPECT_EQ(has("audio device closed"), c.devices_closed) << c.name;
        EXPECT_TRUE(has("display closed")) << c.name;
        std::vector<std::string> restored = {"keyboard line unmasked", "timer at the default rate",
                                             "timer vector restored"};
        if (c.devices_closed) restored.push_back("audio closed");
        for (const std::string& line : restored) EXPECT_TRUE(has(line)) << c.name << ": " << line;
        ASSERT_FALSE(run.journal.empty()) << c.name;
        EXPECT_EQ(run.journal.back(), "exit " + std::to_string(c.exit_code)) << c.name;
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    }
}

TEST(WindowRunsEndingAbnormally, AFaultOnTheAudioThreadIsReportedFromThere)
{
    // The player renders on the audio device's thread in the window: the
    // fault is reported there and the process ends; the devices are left to
    // the end of the process, since that thread cannot close its own device.
    RunSetup setup;
    setup.environment = window_without_hardware(scratch_path("audio.raw"));
    ProgramRun run = run_trial({"--raise", "divide", "audio", "200"}, setup);
    EXPECT_EQ(run.exit_code, exit_division_by_zero);
    EXPECT_TRUE(std::regex_match(run.out, report_of(division_message))) << run.out;
    for (const char* line : {"keyboard line unmasked", "timer at the default rate", "timer vector restored"})
        EXPECT_NE(std::find(run.journal.begin(), run.journal.end(), line), run.journal.end()) << line;
    EXPECT_EQ(std::find(run.journal.begin(), run.journal.end(), "audio device closed"), run.journal.end());
    ASSERT_FALSE(run.journal.empty());
    EXPECT_EQ(run.journal.back(), "exit " + std::to_string(exit_division_by_zero));
}
