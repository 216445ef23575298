// The byte-level decoder: every code of the grammar on small hand-made
// payloads, and damaged payloads stopping inside their bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i < text.size(); i += 3) {
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

struct Decoded {
    DlzOutcome outcome;
    Bytes output;
};

Decoded decode(const Bytes& payload, uint32_t size)
{
    Bytes output(size, 0xEE);
    DlzOutcome outcome = dlz_decode_bytes(output.data(), size, payload.data(), static_cast<uint32_t>(payload.size()));
    return {outcome, output};
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct GoodCase {
    const char* name;
    const char* payload;
    Bytes expected;
};

}  // namespace

TEST(DlzDecodeBytes, DecodesEveryFormOfCode)
{
    Bytes run_then_far_copy = text("PQ");
    run_then_far_copy.push_back('z');
    run_then_far_copy.insert(run_then_far_copy.end(), 254, 'z');
    run_then_far_copy.push_back('P');
    run_then_far_copy.push_back('Q');
    const GoodCase cases[] = {
        // Three literals, a long copy of 6 from 3 back that copies its own
        // output, the end code.
        {"worked example", "77 04 41 42 43 FD FF", text("ABCABCABC")},
        // Nothing but the end code: 0 0, byte FF, 0 0.
        {"end code alone", "00 00 FF", {}},
        // Sixteen literals: the sixteenth flag ends the first control word,
        // so the next word stands before that literal's byte.
        {"refill before a literal byte", "FF FF 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 00 00 70 FF",
         text("abcdefghijklmnop")},
        // Literal, escape with the continue bit, literal, end.
        {"escape continue writes nothing", "31 00 41 FF 42 FF", text("AB")},
        // Literal A, then the long form with low byte FF and high FF:
        // distance -1, length 5.
        {"distance -1 repeats the last byte", "9D 00 41 FF FF", text("AAAAAA")},
        // P Q z, a copy of 254 from 1 back, then the short form 0 0 FF 1 111:
        // FF is an ordinary low byte there, distance 0xFEFF - 65536 = -257.
        {"FF is a low byte in the far short form", "77 90 50 51 7A FF ED FF 07 00 FF", run_then_far_copy},
    };
    for (const GoodCase& c : cases) {
        Bytes payload = hex(c.payload);
        Decoded d = decode(payload, static_cast<uint32_t>(c.expected.size()));
        EXPECT_EQ(d.outcome.status, dlz_ok) << c.name;
        EXPECT_EQ(d.output, c.expected) << c.name;
        EXPECT_EQ(d.outcome.consumed, payload.size()) << c.name << ": the end code is the last code";
    }
}

TEST(DlzDecodeBytes, ReportsDamageWithoutLeavingItsBounds)
{
    struct BadCase {
        const char* name;
        const char* payload;
        uint32_t output_size;
        DlzStatus status;
    };
    const BadCase cases[] = {
        {"copy past the unpacked length", "77 04 41 42 43 FD FF", 8, dlz_output_overflow},
        {"literal past the unpacked length", "01 00 41 FF", 0, dlz_output_overflow},
        {"copy from before the start", "7B 00 41 42 FD FF", 5, dlz_distance_before_start},
        {"payload ends inside a code", "77 04 41 42 43 FD", 9, dlz_stream_exhausted},
        {"payload ends at a refill", "FF FF 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F", 16, dlz_stream_exhausted},
        {"empty payload", "", 0, dlz_stream_exhausted},
        {"end code before the output is full", "00 00 FF", 5, dlz_output_short},
    };
    for (const BadCase& c : cases) {
        Bytes payload = hex(c.payload);
        Decoded d = decode(payload, c.output_size);
        EXPECT_EQ(d.outcome.status, c.status) << c.name;
        EXPECT_LE(d.outcome.consumed, payload.size()) << c.name;
        EXPECT_LE(d.outcome.written, c.output_size) << c.name;
    }
}

TEST(DlzDecodeBytes, ArbitraryBytesNeverWriteOutsideTheOutput)
{
    std::mt19937 random(1234);
    constexpr uint32_t guard = 64;
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes payload(random() % 200);
        for (uint8_t& b : payload) {
            b = static_cast<uint8_t>(random());
        }
        uint32_t size = random() % 600;
        Bytes buffer(size + 2 * guard, 0xA5);
        DlzOutcome outcome =
            dlz_decode_bytes(buffer.data() + guard, size, payload.data(), static_cast<uint32_t>(payload.size()));
        ASSERT_LE(outcome.consumed, payload.size());
        ASSERT_LE(outcome.written, size);
        for (uint32_t i = 0; i < guard; ++i) {
            ASSERT_EQ(buffer[i], 0xA5);
            ASSERT_EQ(buffer[guard + size + i], 0xA5);
        }
    }
}

TEST(DlzHeader, ReadsTheMarkAndTheUnpackedLength)
{
    Bytes worked = hex("B4 4C CD 21 9D 89 64 6C 7A 00 07 00 DF F0 00 09 00 77 04 41 42 43 FD FF");
    EXPECT_TRUE(dlz_is_container(worked.data(), static_cast<uint32_t>(worked.size())));
    EXPECT_EQ(dlz_unpacked_length(worked.data()), 9u);
    // Bits 0..1 of byte 14 are not part of the length.
    worked[14] = 0x40 | 0x03;
    worked[15] = 0x3E;
    worked[16] = 0x46;
    EXPECT_EQ(dlz_unpacked_length(worked.data()), 0x10463Eu);
    worked[8] = 'Z';
    EXPECT_FALSE(dlz_is_container(worked.data(), static_cast<uint32_t>(worked.size())));
    EXPECT_FALSE(dlz_is_container(worked.data(), 8));
}
