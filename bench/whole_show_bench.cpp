// Whole headless runs of the show, timed by the wall clock, with every fast
// path on and with every one off: the complete show, and its start-up (from
// process start to the first frame about to be presented). Each run is a
// fresh process: this program started again with "--show fast|plain" and
// the show's own options, where it behaves exactly like the executable.
// The child also times the work between retrace waits, whose longest is
// the show's worst frame (the link routes the show's waits through here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"

namespace {

// The child reports what it showed on this descriptor as it exits.
constexpr int report_fd = 3;

std::string self_path;

struct RunReport {
    double wall_seconds = 0;
    double show_seconds = 0;
    uint64_t frames = 0;
    double worst_frame_seconds = 0;
    int exit_code = -1;
    std::vector<double> frame_seconds;  // with --frame-times: each frame's work, from the second on
};

// The child's longest stretch from the end of one retrace wait to the start
// of the next: the drawing of one frame (the first frame's set-up before
// the first wait does not count).
std::chrono::steady_clock::time_point last_wait_end;
bool waited_before = false;
double worst_frame_seconds = 0;
// Every frame's work, kept when the parent asks for it (--frame-times).
constexpr const char* frame_times_variable = "AFTERGLOW_BENCH_FRAME_TIMES";
bool keeping_frame_times = false;
std::vector<float> frame_times;

void report_on_exit(int code)
{
    char line[128];
    int length = std::snprintf(line, sizeof line, "%d %.6f %llu %.9f\n", code, seconds_of(host_now()),
                               static_cast<unsigned long long>(host_frames_shown()), worst_frame_seconds);
    if (length > 0) {
        ssize_t written = ::write(report_fd, line, static_cast<size_t>(length));
        (void)written;
    }
    for (float seconds : frame_times) {
        length = std::snprintf(line, sizeof line, "%.9f\n", static_cast<double>(seconds));
        ssize_t written = ::write(report_fd, line, static_cast<size_t>(length));
        (void)written;
    }
}

}  // namespace

// The show's retrace wait, as the link (--wrap) hands it to this program.
extern "C" void __real__Z20display_wait_retracev();
extern "C" void __wrap__Z20display_wait_retracev()
{
    const auto start = std::chrono::steady_clock::now();
    if (waited_before) {
        const double work = std::chrono::duration<double>(start - last_wait_end).count();
        if (work > worst_frame_seconds) worst_frame_seconds = work;
        if (keeping_frame_times) frame_times.push_back(static_cast<float>(work));
    }
    __real__Z20display_wait_retracev();
    last_wait_end = std::chrono::steady_clock::now();
    waited_before = true;
}

namespace {

// The child's side: the executable's main with the fast paths chosen first.
[[noreturn]] void run_show_process(int argc, char** argv)
{
    fast_paths_on = std::strcmp(argv[2], "plain") == 0 ? 0 : 1;
    keeping_frame_times = std::getenv(frame_times_variable) != nullptr;
    if (keeping_frame_times) frame_times.reserve(16384);
    // parse_options takes "fast" or "plain" for the program name.
    host_set_exit_observer(report_on_exit);
    run_afterglow(parse_options(argc - 2, argv + 2));
}

RunReport run_once(bool fast, const std::vector<std::string>& show_options)
{
    int pipe_fds[2];
    RunReport report;
    if (::pipe(pipe_fds) != 0) return report;
    std::vector<std::string> words = {self_path, "--show", fast ? "fast" : "plain"};
    words.insert(words.end(), show_options.begin(), show_options.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    auto start = std::chrono::steady_clock::now();
    int pid = ::fork();
    if (pid == 0) {
        // Either end of the pipe may itself be descriptor 3.
        int writer = ::dup(pipe_fds[1]);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        ::dup2(writer, report_fd);
        if (writer != report_fd) ::close(writer);
        ::execv(self_path.c_str(), argv.data());
        std::_Exit(127);
    }
    ::close(pipe_fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    report.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsigned long long frames = 0;
    if (std::sscanf(text.c_str(), "%d %lf %llu %lf", &report.exit_code, &report.show_seconds, &frames,
                    &report.worst_frame_seconds) == 4)
        report.frames = frames;
    for (size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size(); at = text.find('\n', at + 1))
        report.frame_seconds.push_back(std::strtod(text.c_str() + at + 1, nullptr));
    return report;
}

// Each iteration runs the show once with every fast path off and once with
// all on, alternating which goes first, so that both see the same load of
// a shared machine; the counters give both and their ratio.
void time_runs(benchmark::State& state, const std::vector<std::string>& show_options)
{
    RunReport plain, fast;
    bool plain_first = true;
    for (auto _ : state) {
        RunReport first = run_once(!plain_first, show_options);
        RunReport second = run_once(plain_first, show_options);
        const RunReport& p = plain_first ? first : second;
        const RunReport& f = plain_first ? second : first;
        if (p.exit_code != 0 || f.exit_code != 0) {
            state.SkipWithError("the show did not end normally");
            return;
        }
        state.SetIterationTime(p.wall_seconds + f.wall_seconds);
        for (auto [total, run] : {std::pair{&plain, &p}, std::pair{&fast, &f}}) {
            total->wall_seconds += run->wall_seconds;
            total->show_seconds += run->show_seconds;
            total->frames += run->frames;
            if (run->worst_frame_seconds > total->worst_frame_seconds)
                total->worst_frame_seconds = run->worst_frame_seconds;
        }
        plain_first = !plain_first;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = 1000.0 * plain.wall_seconds / runs;
    state.counters["fast_ms"] = 1000.0 * fast.wall_seconds / runs;
    state.counters["plain/fast"] = plain.wall_seconds / fast.wall_seconds;
    state.counters["show_s"] = fast.show_seconds / runs;
    state.counters["frames"] = static_cast<double>(fast.frames) / runs;
    state.counters["plain_x_real_time"] = plain.show_seconds / plain.wall_seconds;
    state.counters["fast_x_real_time"] = fast.show_seconds / fast.wall_seconds;
    state.counters["fast_frames_per_s"] = static_cast<double>(fast.frames) / fast.wall_seconds;
    state.counters["plain_worst_frame_ms"] = 1000.0 * plain.worst_frame_seconds;
    state.counters["fast_worst_frame_ms"] = 1000.0 * fast.worst_frame_seconds;
}

// The complete show on the virtual clock: set-up, every order, the finale.
void whole_show(benchmark::State& state) { time_runs(state, {"--headless"}); }
BENCHMARK(whole_show)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(8);

// The run ends at the first retrace wait, where the first frame is drawn and
// about to be presented.
void start_up(benchmark::State& state) { time_runs(state, {"--headless", "--max-seconds", "0.001"}); }
BENCHMARK(start_up)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// --frame-times RUNS [plain]: the whole show RUNS times (fast, or plain),
// each frame's work taken as the least of its RUNS times, so that other
// jobs' bursts mostly drop out; prints how the frames spread and the worst
// of them with their show times (frame n of the count starts the
// (n + 2)th retrace wait, about n / 70.086 s into the show).
int report_frame_times(int runs, bool fast)
{
    ::setenv(frame_times_variable, "1", 1);
    std::vector<double> least;
    for (int run = 0; run < runs; ++run) {
        const RunReport report = run_once(fast, {"--headless"});
        if (report.exit_code != 0) return 1;
        if (least.empty()) least = report.frame_seconds;
        for (size_t n = 0; n < least.size() && n < report.frame_seconds.size(); ++n)
            if (report.frame_seconds[n] < least[n]) least[n] = report.frame_seconds[n];
    }
    std::printf("%zu frames, %s paths, least of %d runs\n", least.size(), fast ? "fast" : "plain", runs);
    for (double limit_ms : {0.02, 0.05, 0.1, 0.15, 0.2, 0.3}) {
        size_t over = 0;
        for (double seconds : least) over += seconds * 1000.0 > limit_ms;
        std::printf("  over %.2f ms: %zu\n", limit_ms, over);
    }
    // One order of the tune lasts 64 rows at 8.87 rows a second.
    constexpr double order_seconds = 64.0 / 8.87;
    std::vector<double> worst_of_order;
    for (size_t n = 0; n < least.size(); ++n) {
        const size_t in_order = static_cast<size_t>(static_cast<double>(n + 2) / 70.086 / order_seconds);
        if (in_order >= worst_of_order.size()) worst_of_order.resize(in_order + 1, 0.0);
        if (least[n] > worst_of_order[in_order]) worst_of_order[in_order] = least[n];
    }
    std::printf("  the worst frame of each order (from show time; the finale's orders run on):");
    for (size_t n = 0; n < worst_of_order.size(); ++n) std::printf(" %zu: %.3f", n, 1000.0 * worst_of_order[n]);
    std::printf(" ms\n");
    std::vector<size_t> order(least.size());
    for (size_t n = 0; n < order.size(); ++n) order[n] = n;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return least[a] > least[b]; });
    std::printf("  the worst: frame, show time s, work ms\n");
    for (size_t k = 0; k < order.size() && k < 25; ++k)
        std::printf("  %6zu %8.2f %8.4f\n", order[k], static_cast<double>(order[k] + 2) / 70.086,
                    1000.0 * least[order[k]]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--show") == 0) run_show_process(argc, argv);
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    self_path = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string(argv[0]);
    if (argc >= 3 && std::strcmp(argv[1], "--frame-times") == 0)
        return report_frame_times(std::atoi(argv[2]), !(argc >= 4 && std::strcmp(argv[3], "plain") == 0));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
