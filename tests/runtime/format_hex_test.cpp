/*
 * Checks the hexadecimal writer and the register dump text. format_hex writes a fixed number of
 * digits and returns the position after them; fill_register_dump puts a set of registers into the
 * global register_dump, which is compared whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/runtime.h"

TEST(FormatHex, WritesMostSignificantDigitFirstAndAdvances)
{
    struct Case {
        uint32_t value;
        int width;
        const char* digits;
    };
    for (const Case& c : {Case{0x0F, 2, "0F"}, Case{0xA5, 2, "A5"}, Case{0x1234, 4, "1234"}, Case{0xBEEF, 4, "BEEF"},
                          Case{0x89ABCDEF, 8, "89ABCDEF"}, Case{0x00000001, 8, "00000001"}}) {
        // The filler leaves an x after even the widest case of 8 digits, so an extra digit or a
        // terminating zero would show.
        char buffer[12] = "xxxxxxxxxxx";
        char* end = format_hex(c.value, c.width, buffer);
        EXPECT_EQ(end, buffer + c.width);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(c.width)), c.digits);
        EXPECT_EQ(buffer[c.width], 'x') << "wrote past its digits";
    }
}

TEST(RegisterDump, FollowsTheTemplateWithEveryField)
{
    // Different values per register make a swapped field visible.
    CpuRegisters r{};
    // clang-format off
    r.eax = 0x11111111; r.ebx = 0x22222222; r.ecx = 0x33333333; r.edx = 0x44444444;
    r.esi = 0x55555555; r.edi = 0x66666666; r.ebp = 0x77777777; r.esp = 0x88888888; r.eip = 0x0001ABCD;
    r.cs = 0x0033; r.ds = 0x002B; r.es = 0x00E5; r.fs = 0x00F5; r.gs = 0x0065; r.ss = 0x0055;
    // clang-format on
    fill_register_dump(r);

    const std::string rule(80, '-');
    const std::string expected = rule +
                                 "EAX=11111111 ESI=55555555 CS:EIP=0033:0001ABCD DS=002B\n\r"
                                 "EBX=22222222 EDI=66666666 SS:ESP=0055:88888888 ES=00E5\n\r"
                                 "ECX=33333333 EBP=77777777 FLAGS=CPAZSTIDO      FS=00F5\n\r"
                                 "EDX=44444444                                   GS=0065\n\r" +
                                 rule + "$";
    EXPECT_EQ(std::string(register_dump, register_dump_size), expected);
    // Two rules of 80, four lines of 56 and the closing $ make 385.
    EXPECT_EQ(expected.size(), 385u);
    // Each line has 54 characters before its break, so the first break is at 80 + 54 = 134.
    for (int line = 0; line < 4; ++line) EXPECT_EQ(expected.find("\n\r", 80 + line * 56), 80u + line * 56 + 54);
}
