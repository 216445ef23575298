// The optimal parse of the packer: a binary-tree match finder gives, at
// every position and for every length, the nearest copy source inside the
// 8 KB window; a forward dynamic program then picks the codes with the
// fewest bits overall. Reads the input; writes the parse.
#include <algorithm>
#include <limits>

#include "tools/dlz_pack.h"

namespace {

constexpr uint32_t window = 8192;
constexpr uint32_t max_length = 272;
constexpr uint32_t short_near = 256;  // copies of 2 with one selector bit
constexpr uint32_t short_far = 2304;  // copies of 2 with four selector bits
constexpr int32_t none = -1;

struct Match {
    uint32_t length;
    uint32_t distance;
};

// Every position with the same first two bytes hangs in one binary search
// tree ordered by the following bytes; the newest position is the root and
// each subtree is older than its parent. Walking down from the root meets
// the nearest source of every match length, in increasing distance.
struct MatchFinder {
    const uint8_t* data;
    uint32_t size;
    std::vector<int32_t> head;
    std::vector<int32_t> smaller;
    std::vector<int32_t> larger;
    std::vector<int32_t> previous_pair;  // the older position with the same two bytes

    explicit MatchFinder(std::span<const uint8_t> input)
        : data(input.data()),
          size(static_cast<uint32_t>(input.size())),
          head(65536, none),
          smaller(input.size(), none),
          larger(input.size(), none),
          previous_pair(input.size(), none)
    {
    }

    // Bytes past the end compare as distinct values above any byte, so no
    // match runs off the input and the tree order stays total.
    uint32_t byte_at(uint32_t p) const { return p < size ? data[p] : 256u + (p - size); }

    uint32_t common_length(uint32_t a, uint32_t b, uint32_t known) const
    {
        uint32_t length = known;
        if (b + max_length <= size) {
            while (length < max_length && data[a + length] == data[b + length]) {
                ++length;
            }
            return length;
        }
        while (length < max_length && byte_at(a + length) == byte_at(b + length)) {
            ++length;
        }
        return length;
    }

    // Inserts `cur` and lists its matches, longer ones at larger distances.
    // Also returns the nearest source at distance 2 or more for a copy of 2.
    void find(uint32_t cur, std::vector<Match>& matches, uint32_t& pair_distance)
    {
        matches.clear();
        pair_distance = 0;
        if (cur + 1 >= size) {
            return;
        }
        uint32_t key = data[cur] | (static_cast<uint32_t>(data[cur + 1]) << 8);
        int32_t candidate = head[key];
        head[key] = static_cast<int32_t>(cur);
        previous_pair[cur] = candidate;

        int32_t pair = candidate;
        if (pair != none && cur - static_cast<uint32_t>(pair) == 1) {
            pair = previous_pair[pair];
        }
        if (pair != none && cur - static_cast<uint32_t>(pair) <= window) {
            pair_distance = cur - static_cast<uint32_t>(pair);
        }

        int32_t* smaller_slot = &smaller[cur];
        int32_t* larger_slot = &larger[cur];
        uint32_t smaller_length = 2;
        uint32_t larger_length = 2;
        uint32_t best = 1;
        while (candidate != none && cur - static_cast<uint32_t>(candidate) <= window) {
            uint32_t c = static_cast<uint32_t>(candidate);
            uint32_t length = common_length(c, cur, std::min(smaller_length, larger_length));
            if (length > best) {
                best = length;
                matches.push_back({length, cur - c});
            }
            if (length == max_length) {
                // Equal for as far as matches can reach: the new position
                // takes the old one's place, which no later match needs.
                *smaller_slot = smaller[c];
                *larger_slot = larger[c];
                return;
            }
            if (byte_at(c + length) < byte_at(cur + length)) {
                *smaller_slot = candidate;
                smaller_slot = &larger[c];
                candidate = *smaller_slot;
                smaller_length = length;
            } else {
                *larger_slot = candidate;
                larger_slot = &smaller[c];
                candidate = *larger_slot;
                larger_length = length;
            }
        }
        *smaller_slot = none;
        *larger_slot = none;
    }
};

}  // namespace

uint32_t dlz_step_bits(DlzStep step)
{
    if (step.length == 1) {
        return 9;
    }
    if (step.length == 2) {
        return step.distance <= short_near ? 11 : 14;
    }
    uint32_t high_bits = step.distance <= 512    ? 2
                         : step.distance <= 1024 ? 3
                         : step.distance <= 2048 ? 5
                         : step.distance <= 4096 ? 7
                                                 : 8;
    uint32_t length = step.length;
    uint32_t length_bits = length <= 6 ? length - 2 : length <= 8 ? 6 : length <= 16 ? 9 : 14;
    return 10 + high_bits + length_bits;
}

std::vector<DlzStep> dlz_parse(std::span<const uint8_t> input)
{
    uint32_t size = static_cast<uint32_t>(input.size());
    constexpr uint32_t unreached = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> cost(size + 1, unreached);
    std::vector<DlzStep> arrival(size + 1, DlzStep{0, 0});
    cost[0] = 0;

    auto relax = [&](uint32_t from, DlzStep step) {
        uint32_t total = cost[from] + dlz_step_bits(step);
        uint32_t to = from + step.length;
        if (total < cost[to]) {
            cost[to] = total;
            arrival[to] = step;
        }
    };

    MatchFinder finder(input);
    std::vector<Match> matches;
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t pair_distance = 0;
        finder.find(i, matches, pair_distance);
        relax(i, DlzStep{1, 0});
        if (pair_distance >= 2 && pair_distance <= short_far) {
            relax(i, DlzStep{2, static_cast<uint16_t>(pair_distance)});
        }
        uint32_t length = 3;
        for (const Match& m : matches) {
            for (; length <= m.length; ++length) {
                relax(i, DlzStep{static_cast<uint16_t>(length), static_cast<uint16_t>(m.distance)});
            }
        }
    }

    std::vector<DlzStep> steps;
    for (uint32_t at = size; at > 0; at -= arrival[at].length) {
        steps.push_back(arrival[at]);
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}
