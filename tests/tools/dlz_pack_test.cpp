// The packer: containers that decode to their input under both decoders,
// the header as written, the fewest bits, the input limit; and the show's
// decoder reading streams from the tests' own encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "assets/assets.h"
#include "tests/tools/reference_codec.h"
#include "tools/crc16_arc.h"
#include "tools/dlz_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the output from the header's length and hands the decoder only what follows the header.
// The consumed count must equal the whole payload, so a decoder that stops early fails even when
// its output is right.
Bytes decode_with_show_decoder(const Bytes& container)
{
    uint32_t length = dlz_unpacked_length(container.data());
    Bytes out(length);
    DlzOutcome o = dlz_decode_bytes(out.data(), length, container.data() + dlz_header_size,
                                    static_cast<uint32_t>(container.size() - dlz_header_size));
    EXPECT_EQ(o.status, dlz_ok);
    EXPECT_EQ(o.consumed, container.size() - dlz_header_size);
    return out;
}

Bytes payload_of(const Bytes& container) { return Bytes(container.begin() + dlz_header_size, container.end()); }

// Inputs of many shapes: runs, short and long periods (inside and beyond
// the window), small alphabets, noise, and mixtures.
Bytes make_input(int shape, size_t size, std::mt19937& random)
{
    // All shapes draw from the caller's generator, and some draw only past a certain index. Adding
    // a draw or reordering the cases changes every later input of the same test.
    Bytes in(size);
    for (size_t i = 0; i < size; ++i) {
        switch (shape) {
        case 0: in[i] = 0; break;
        case 1: in[i] = static_cast<uint8_t>(random()); break;
        case 2: in[i] = static_cast<uint8_t>("ab"[random() % 2]); break;
        // Two bytes of three are the low byte of the index and recur 768 back (the common multiple
        // of 3 and 256); the third is one of four random values.
        case 3: in[i] = static_cast<uint8_t>(i % 3 == 0 ? random() % 4 : i); break;
        // The period is one more than 2304, the longest distance a two-byte copy can have.
        case 4: in[i] = i >= 2305 ? in[i - 2305] : static_cast<uint8_t>(random()); break;
        // One past the longest distance of 8192, so the period itself is out of a copy's reach.
        case 5: in[i] = i >= 8193 ? in[i - 8193] : static_cast<uint8_t>(random()); break;
        // About one byte in fifty is fresh; the cast wraps 0x100, so fresh bytes are 0xFE, 0xFF or
        // 0x00.
        case 6: in[i] = i >= 257 && random() % 50 ? in[i - 257] : static_cast<uint8_t>(random() % 3 + 0xFE); break;
        // Seven times in eight this repeats a byte from 1 to 600 back, so matches are short and
        // their distances vary.
        default: in[i] = i >= 600 && random() % 8 ? in[i - 1 - random() % 600] : static_cast<uint8_t>(random());
        }
    }
    return in;
}

// The fewest bits any parse can reach, trying every distance at every
// position: the yardstick for the packer's parse on small inputs.
uint32_t fewest_bits(const Bytes& in)
{
    size_t n = in.size();
    // best[i] is the least cost of the first i bytes. Every step leads forward, so best[i] is
    // final when the loop reaches i, and a literal always leads on, so no entry stays at
    // UINT32_MAX.
    std::vector<uint32_t> best(n + 1, UINT32_MAX);
    best[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        // A step of length 1 and distance 0 stands for a literal.
        best[i + 1] = std::min(best[i + 1], best[i] + dlz_step_bits({1, 0}));
        for (size_t d = 1; d <= std::min<size_t>(i, 8192); ++d) {
            // The match may run past i and overlap itself: in a run of one byte value, distance 1
            // matches up to the full 272.
            size_t length = 0;
            while (length < 272 && i + length < n && in[i + length] == in[i + length - d]) ++length;
            // Every shorter length is tried too, since stopping early can let a cheaper step
            // follow.
            for (size_t l = 2; l <= length; ++l) {
                // Two-byte copies exist only for distances 2 to 2304; at distance 1 or beyond 2304
                // a copy needs at least three bytes.
                if (l == 2 && (d < 2 || d > 2304)) continue;
                DlzStep step{static_cast<uint16_t>(l), static_cast<uint16_t>(d)};
                best[i + l] = std::min(best[i + l], best[i] + dlz_step_bits(step));
            }
        }
    }
    return best[n] + dlz_end_bits;
}

}  // namespace

TEST(Crc16Arc, MatchesItsCheckValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(crc16_arc(Bytes(check.begin(), check.end())), 0xBB3D);
    // These seven bytes are the payload of the worked example below, whose header holds the same
    // value low byte first, as 0xDF 0xF0.
    EXPECT_EQ(crc16_arc(Bytes{0x77, 0x04, 0x41, 0x42, 0x43, 0xFD, 0xFF}), 0xF0DF);
    EXPECT_EQ(crc16_arc(Bytes{}), 0x0000);
}

TEST(DlzPack, WritesTheWorkedExampleExactly)
{
    const std::string text = "ABCABCABC";
    // Nine header bytes of signature and fixed fields come first, then packed length 7, check
    // value, unpacked length 9 and the payload. The three literals 0x41 0x42 0x43 are visible in
    // it; the other six bytes of the text come from a copy 3 back.
    Bytes expected = {0xB4, 0x4C, 0xCD, 0x21, 0x9D, 0x89, 0x64, 0x6C, 0x7A, 0x00, 0x07, 0x00,
                      0xDF, 0xF0, 0x00, 0x09, 0x00, 0x77, 0x04, 0x41, 0x42, 0x43, 0xFD, 0xFF};
    EXPECT_EQ(dlz_pack(Bytes(text.begin(), text.end())), expected);
}

TEST(DlzPack, SplitsBothLengthsAcrossTheHeader)
{
    // The packed length 0x12345 is stored as its top byte 0x01, then the low word with its low
    // byte first, 0x45 0x23. The zero payload is no valid stream, which does not matter as only
    // the header is read.
    Bytes payload(0x12345, 0);
    Bytes c = dlz_make_container(payload, 0x3FFFFF);
    EXPECT_EQ(c[9], 0x01);
    EXPECT_EQ(c[10], 0x45);
    EXPECT_EQ(c[11], 0x23);
    EXPECT_EQ(c[14], 0xFC);  // bits 16..21 of the length in bits 2..7, bits 0..1 clear
    EXPECT_EQ(c[15], 0xFF);
    EXPECT_EQ(c[16], 0xFF);
    EXPECT_EQ(dlz_unpacked_length(c.data()), 0x3FFFFFu);
    // An empty input still has a payload: the end code alone.
    Bytes empty = dlz_pack({});
    EXPECT_EQ(payload_of(empty), (Bytes{0x00, 0x00, 0xFF}));
    EXPECT_EQ(dlz_unpacked_length(empty.data()), 0u);
}

TEST(DlzPack, RoundTripsUnderBothDecoders)
{
    std::mt19937 random(99);
    // Sizes sit on both sides of 16, 256, 2304 and 8192, where lengths and distances change form.
    // 70000 does not fit in 16 bits, so it also needs the upper bits of the unpacked length.
    const size_t sizes[] = {1,   2,    3,    4,    15,   16,   17,   31,    255,  256,
                            257, 1000, 2304, 2305, 8191, 8192, 8193, 20000, 70000};
    for (int shape = 0; shape < 8; ++shape) {
        for (size_t size : sizes) {
            Bytes in = make_input(shape, size, random);
            Bytes container = dlz_pack(in);
            ASSERT_TRUE(decode_with_show_decoder(container) == in) << "shape " << shape << ", size " << size;
            // This decoder gets its length from the test, not from the header, so a wrong header
            // cannot mislead both decoders alike.
            std::optional<Bytes> other = reference::decode(payload_of(container), static_cast<uint32_t>(size));
            ASSERT_TRUE(other && *other == in) << "shape " << shape << ", size " << size;
            DlzCheck check = dlz_check(container);
            ASSERT_TRUE(check.verifies) << check.problem;
        }
    }
}

TEST(DlzPack, ParsesWithTheFewestBits)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 16; ++trial) {
        // 200 to 1399 bytes: the yardstick tries every distance and length at each position, which
        // is slow on larger inputs. Sixteen trials give each of the eight shapes two inputs.
        size_t size = 200 + random() % 1200;
        Bytes in = make_input(trial % 8, size, random);
        std::vector<DlzStep> steps = dlz_parse(in);
        uint32_t bits = dlz_end_bits;
        for (DlzStep s : steps) bits += dlz_step_bits(s);
        // Costs are compared, not steps, since different parses can tie. Both sums include the end
        // code.
        EXPECT_EQ(bits, fewest_bits(in)) << "trial " << trial;
    }
}

TEST(DlzPack, RefusesInputsOverTheLimit)
{
    Bytes too_big(dlz_max_input + 1, 0);
    EXPECT_THROW(dlz_pack(too_big), std::length_error);
}

TEST(DlzDecoder, ReadsEveryCodeFromAnIndependentEncoder)
{
    using reference::Code;
    std::mt19937 random(2024);
    // Distances from every class of the high part and both short forms;
    // lengths from every class of the length code.
    const uint32_t long_distances[] = {1, 2, 255, 256, 257, 512, 513, 1024, 1025, 2048, 2049, 4096, 4097, 8192};
    const uint32_t short_distances[] = {2, 3, 255, 256, 257, 511, 2048, 2049, 2303, 2304};
    const uint32_t lengths[] = {3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 18, 100, 271, 272};
    for (int trial = 0; trial < 40; ++trial) {
        // `produced` counts the bytes the script has written so far, so that no copy reaches back
        // before the start of the output.
        std::vector<Code> codes;
        size_t produced = 0;
        while (codes.size() < 400) {
            int pick = static_cast<int>(random() % 10);
            // Literals come first until two bytes exist, because 2 is the smallest distance of a
            // short copy.
            if (pick < 4 || produced < 2) {
                codes.push_back({Code::literal, static_cast<uint8_t>(random()), 0, 0});
                produced += 1;
            } else if (pick < 6) {
                uint32_t d = short_distances[random() % std::size(short_distances)];
                // Nothing is added when the distance is too long; the loop draws again, so a
                // script still ends with 400 codes.
                if (d > produced) continue;
                codes.push_back({Code::short_copy, 0, d, 2});
                produced += 2;
            } else if (pick < 9) {
                uint32_t d = long_distances[random() % std::size(long_distances)];
                if (d > produced) continue;
                uint32_t l = lengths[random() % std::size(lengths)];
                codes.push_back({Code::long_copy, 0, d, l});
                produced += l;
            } else {
                // Writes no output but counts as one of the 400 codes, so `produced` stays as it
                // is.
                codes.push_back({Code::escape_continue, 0, 0, 0});
            }
        }
        Bytes payload = reference::encode(codes);
        Bytes expected = reference::expand(codes);
        Bytes out(expected.size());
        DlzOutcome o = dlz_decode_bytes(out.data(), static_cast<uint32_t>(out.size()), payload.data(),
                                        static_cast<uint32_t>(payload.size()));
        ASSERT_EQ(o.status, dlz_ok) << "trial " << trial;
        EXPECT_EQ(o.consumed, payload.size()) << "trial " << trial;
        EXPECT_TRUE(out == expected) << "trial " << trial;
        std::optional<Bytes> again = reference::decode(payload, static_cast<uint32_t>(expected.size()));
        EXPECT_TRUE(again && *again == expected) << "trial " << trial;
    }
}
