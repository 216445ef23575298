// Fault signals sent at random moments to the show in a window on a real X
// server (Xvfb, no window manager): every run must print its report and end
// with its exit code, never hang in the display server's lock. Skipped,
// saying so, where no X server can be started. Writes scratch files only.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "runtime/runtime.h"
#include "tests/hardening/program_runs.h"
#include "tests/support/test_host.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

struct WindowRun {
    int pid = -1;
    int signal = 0;
    std::string out_path, log_path;
    int delay_ms = 0;  // after the first frame is logged
    bool showing = false;
    std::chrono::steady_clock::time_point signal_at;
    bool signalled = false;
    int status = 0;
    bool ended = false;
};

// The show in a window on `display`, standard output to a file; the sound
// goes to SDL's file-writing driver, whose thread renders as a card's would.
int start_window(const std::string& display, const std::string& out_path, const std::string& log_path)
{
    return start_program(AFTERGLOW_EXE, {"--frame-log", log_path},
                         {"-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER", "DISPLAY=" + display, "SDL_AUDIODRIVER=disk",
                          "SDL_DISKAUDIOFILE=/dev/null"},
                         out_path);
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(WindowFaultSignals, NeverHangTheShowOnARealXServer)
{
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << server.missing();

    struct Fault {
        int signal;
        const char* message;
        int exit_code;
    };
    const Fault faults[] = {
        {SIGSEGV, "General protecion fault ;) ;)\n\r", exit_protection_fault},
        {SIGFPE, "Division by zero\n\r", exit_division_by_zero},
        {SIGBUS, "General protecion fault ;) ;)\n\r", exit_protection_fault},
    };
    // Batches of runs side by side, each signalled at its own random moment
    // in its first one and a half seconds of show.
    constexpr int batches = 10, per_batch = 6;
    std::mt19937 random(22);
    int hung = 0;
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<WindowRun> runs(per_batch);
        std::vector<const Fault*> chosen(per_batch);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < per_batch; ++i) {
            WindowRun& run = runs[size_t(i)];
            chosen[size_t(i)] = &faults[random() % 3];
            run.signal = chosen[size_t(i)]->signal;
            run.out_path = scratch_path("window-fault.out");
            run.log_path = scratch_path("window-fault.log");
            run.pid = start_window(server.display(), run.out_path, run.log_path);
            ASSERT_GT(run.pid, 0);
            run.delay_ms = static_cast<int>(random() % 1500);
        }
        // Only a hang takes this long, however busy the machine is.
        auto give_up = start + std::chrono::seconds(180);
        for (;;) {
            bool all_ended = true;
            auto now = std::chrono::steady_clock::now();
            for (WindowRun& run : runs) {
                if (run.ended) continue;
                // The fault handlers are in place once a frame has been shown.
                if (!run.showing && fs::exists(run.log_path) && fs::file_size(run.log_path) > 0) {
                    run.showing = true;
                    run.signal_at = now + std::chrono::milliseconds(run.delay_ms);
                }
                if (run.showing && !run.signalled && now >= run.signal_at) {
                    ::kill(run.pid, run.signal);
                    run.signalled = true;
                }
                if (::waitpid(run.pid, &run.status, WNOHANG) == run.pid) run.ended = true;
                else all_ended = false;
            }
            if (all_ended || now > give_up) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < per_batch; ++i) {
            WindowRun& run = runs[size_t(i)];
            const Fault& fault = *chosen[size_t(i)];
            std::string name = std::string(strsignal(fault.signal)) + " in batch " + std::to_string(batch);
            if (!run.ended) {
                ++hung;
                ::kill(run.pid, SIGKILL);
                ::waitpid(run.pid, &run.status, 0);
                ADD_FAILURE() << name << (run.signalled ? ": still running after its fault" : ": never showed a frame");
                continue;
            }
            EXPECT_TRUE(WIFEXITED(run.status)) << name << ": ended by signal " << WTERMSIG(run.status);
            EXPECT_EQ(WEXITSTATUS(run.status), fault.exit_code) << name;
            EXPECT_EQ(slurp(run.out_path).rfind(fault.message, 0), 0u) << name << ":\n" << slurp(run.out_path);
        }
    }
    EXPECT_EQ(hung, 0);
}
