// Fuzz target of what `dlz unpack` runs on a file: the whole-container
// check. Each input is checked as it stands and again with its packed
// length and check value made to fit, so that the decoder behind the header
// checks is reached too. A container that verifies must unpack to its
// recorded length and, up to 64 KB, survive a round trip through the packer.
#include <vector>

#include "assets/assets.h"
#include "tools/crc16_arc.h"
#include "tools/dlz_pack.h"

namespace {

constexpr size_t round_trip_limit = 64 * 1024;

void check(const std::vector<uint8_t>& container)
{
    DlzCheck c = dlz_check(container);
    if (c.verifies != c.problem.empty()) __builtin_trap();
    if (!c.verifies) return;
    if (c.output.size() != c.unpacked_length) __builtin_trap();
    // The optimal parse of a megabyte takes seconds under the sanitizers:
    // large outputs (the show's own container) exercise the decoder, small
    // ones the round trip.
    if (c.output.size() > round_trip_limit) return;
    DlzCheck again = dlz_check(dlz_pack(c.output));
    if (!again.verifies || again.output != c.output) __builtin_trap();
}

// The same container with the header's packed length and check value
// rewritten to match its payload.
std::vector<uint8_t> with_fitting_header(std::vector<uint8_t> container)
{
    uint32_t packed = static_cast<uint32_t>(container.size() - dlz_header_size);
    uint16_t crc = crc16_arc(std::span<const uint8_t>(container).subspan(dlz_header_size));
    container[9] = static_cast<uint8_t>(packed >> 16);
    container[10] = static_cast<uint8_t>(packed & 0xFF);
    container[11] = static_cast<uint8_t>((packed >> 8) & 0xFF);
    container[12] = static_cast<uint8_t>(crc & 0xFF);
    container[13] = static_cast<uint8_t>(crc >> 8);
    return container;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return -1;
    std::vector<uint8_t> container(data, data + size);
    check(container);
    if (dlz_is_container(container.data(), static_cast<uint32_t>(size)) && size >= dlz_header_size)
        check(with_fitting_header(container));
    return 0;
}
