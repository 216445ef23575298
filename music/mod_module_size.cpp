// The size of a 31-sample MOD module from its own header: 1,084 bytes, the
// patterns up to the highest one its order table names, and the sample
// data whose lengths the sample headers give in 16-bit words.
#include <cstring>

#include "music/music.h"

namespace {

constexpr uint32_t header_bytes = 1084;
constexpr uint32_t channels = 8;
constexpr uint32_t pattern_bytes = 64 * channels * 4;

uint32_t big_endian_word(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

}  // namespace

uint32_t mod_module_size(const uint8_t* module, uint32_t limit)
{
    if (std::memcmp(module + 1080, "8CHN", 4) != 0) return 0;
    uint32_t patterns = 0;
    for (int i = 0; i < 128; ++i)
        if (module[952 + i] + 1u > patterns) patterns = module[952 + i] + 1u;
    uint32_t samples = 0;
    for (int s = 0; s < 31; ++s) samples += 2 * big_endian_word(module + 20 + 30 * s + 22);
    uint32_t size = header_bytes + patterns * pattern_bytes + samples;
    return size <= limit ? size : 0;
}
