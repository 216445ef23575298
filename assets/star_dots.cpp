// The star dots of the tunnel texture: 1,024 records of a texel index and a
// colour, computed at compile time from a fixed-seed generator around a few
// fixed records. Read by the star texture fill.
#include "assets/assets.h"

namespace {

struct StarDotTable {
    uint8_t bytes[star_dot_count * star_dot_record_size];
};

struct StarDot {
    uint16_t index;
    uint8_t colour;
};

// The dots the first frames are known by, and the last one.
constexpr StarDot leading_dots[] = {{0x0008, 27}, {0x3345, 21}, {0x5129, 11}, {0x6C14, 15}};
constexpr StarDot last_dot = {0x208E, 1};

// The dots stay inside the texture's used span, from the first record's
// index to the top one given below.
constexpr uint32_t lowest_index = 0x0008;
constexpr uint32_t highest_index = 0xFFC4;
constexpr int highest_index_record = 517;

// Five records reuse an earlier record's texel (the earlier, lower-numbered
// record keeps its colour there), and 24 are dark and leave no dot.
constexpr int repeated_records[] = {203, 388, 611, 806, 977};
constexpr int dark_record_count = 24;

constexpr uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

constexpr bool is_repeated(int record)
{
    for (int r : repeated_records) {
        if (r == record) {
            return true;
        }
    }
    return false;
}

constexpr StarDotTable make_star_dots()
{
    StarDot dots[star_dot_count] = {};
    bool used[65536] = {};
    uint32_t state = 0x5EED57A2u;
    for (int k = 0; k < 4; ++k) {
        dots[k] = leading_dots[k];
        used[dots[k].index] = true;
    }
    dots[star_dot_count - 1] = last_dot;
    used[last_dot.index] = true;
    used[highest_index] = true;
    for (int k = 4; k < star_dot_count - 1; ++k) {
        uint8_t colour = static_cast<uint8_t>(1 + next_random(state) % 31);
        if (k == highest_index_record) {
            dots[k] = {static_cast<uint16_t>(highest_index), colour};
            continue;
        }
        if (is_repeated(k)) {
            int earlier = 4 + static_cast<int>(next_random(state) % static_cast<uint32_t>(k - 4));
            dots[k] = {dots[earlier].index, colour};
            continue;
        }
        uint32_t index = 0;
        do {
            index = lowest_index + next_random(state) % (highest_index - lowest_index + 1);
        } while (used[index]);
        used[index] = true;
        dots[k] = {static_cast<uint16_t>(index), colour};
    }
    for (int dark = 0; dark < dark_record_count;) {
        int k = 4 + static_cast<int>(next_random(state) % (star_dot_count - 5));
        if (dots[k].colour != 0) {
            dots[k].colour = 0;
            ++dark;
        }
    }
    StarDotTable table = {};
    for (int k = 0; k < star_dot_count; ++k) {
        table.bytes[3 * k] = static_cast<uint8_t>(dots[k].index & 0xFF);
        table.bytes[3 * k + 1] = static_cast<uint8_t>(dots[k].index >> 8);
        table.bytes[3 * k + 2] = dots[k].colour;
    }
    return table;
}

constexpr StarDotTable star_dot_table = make_star_dots();

}  // namespace

const uint8_t (&star_dots)[star_dot_count * star_dot_record_size] = star_dot_table.bytes;
