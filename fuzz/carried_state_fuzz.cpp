// Fuzz target of the state a run carries into the image that plays the show
// again: the input is the variable's text. What is taken must be exactly
// what restart_show writes and within its bounds; what restart_show writes
// from any state it keeps (made from the input too) must be taken back.
#include <cstring>
#include <string>

#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Carried carried;
    if (parse_carried(text, carried)) {
        // The whole text, or all of it but the pause, which the page leaves out.
        std::string written = carried_text(carried);
        if ((written != text && written != text + " 0") || !carried.present) __builtin_trap();
        if (carried.volume < 0 || carried.volume > 100 || carried.log_fd < -1 ||
            (carried.log_fd >= 0 && carried.log_fd <= 2) || carried.run_clock > 604800 * units_per_second)
            __builtin_trap();
    } else if (carried.present) {
        __builtin_trap();
    }

    // A state restart_show may pass on, from the input's first bytes.
    uint8_t bytes[16] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    Carried kept;
    std::memcpy(&kept.run_clock, bytes, 8);
    kept.run_clock %= 604800 * units_per_second + 1;
    kept.volume = bytes[8] % 101;
    kept.muted = bytes[9] & 1;
    kept.paused = bytes[9] & 2;
    int fd = bytes[10] | bytes[11] << 8;
    kept.log_fd = fd % 2 ? -1 : 3 + fd / 2;
    kept.present = true;
    Carried back;
    if (!parse_carried(carried_text(kept), back)) __builtin_trap();
    if (back.run_clock != kept.run_clock || back.volume != kept.volume || back.muted != kept.muted ||
        back.paused != kept.paused || back.log_fd != kept.log_fd)
        __builtin_trap();
    return 0;
}
