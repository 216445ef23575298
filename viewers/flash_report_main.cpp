// The flash analysis of the whole show: runs it headless in this process
// with the options given (afterglow's own, such as --reduce-flashing or
// --start and --end), gives every presented frame to the analysis and
// prints, order by order, the most transitions any flash area makes within
// one second, general and red, where that second began, and whether the
// order passes. Exits 0 when every order passes, 1 when one fails, 64 on a
// bad command line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/options.h"
#include "app/run_afterglow.h"
#include "platform/host.h"
#include "runtime/show_state.h"
#include "viewers/flash_analysis.h"

namespace {

FlashAnalysis* analysis = nullptr;

void frame_presented(uint64_t, const uint8_t* screen, const uint8_t* dac, ClockTime t)
{
    analysis->add_screen(screen, dac, seconds_of(t) * 1000.0, music_pos);
}

int run_ends(int code)
{
    const std::vector<OrderFlashes> orders = analysis->orders();
    std::fputs(flash_report_table(orders).c_str(), stdout);
    std::fflush(stdout);
    if (code != 0) return code;
    for (const OrderFlashes& o : orders)
        if (!flash_peak_passes(o.general) || !flash_peak_passes(o.red)) return 1;
    return 0;
}

void observe()
{
    MachineObserver observer;
    observer.frame_presented = frame_presented;
    observer.run_ends = run_ends;
    host_observe(observer);
}

}  // namespace

int main(int argc, char** argv)
{
    // Always headless: the options are checked as for a headless run.
    std::vector<char*> args(argv, argv + argc);
    char headless[] = "--headless";
    if (std::find_if(args.begin(), args.end(), [](const char* a) { return std::strcmp(a, "--headless") == 0; }) ==
        args.end())
        args.insert(args.begin() + 1, headless);
    const RunOptions options = parse_options(static_cast<int>(args.size()), args.data());
    analysis = new FlashAnalysis;
    run_afterglow(options, observe);
}
