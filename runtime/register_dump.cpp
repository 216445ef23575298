// The register dump the fault report prints: a fixed template of four
// 54-character lines between two rules of 80 dashes, whose digit fields are
// filled from the interrupted context by format_hex (a byte as two digits,
// wider values as their high half then their low half, most significant
// first). Writes `register_dump`.
#include <cstring>

#include "runtime/runtime.h"

namespace {

#define RULE "--------------------------------------------------------------------------------"

const char dump_template[] = RULE
    "EAX=00000000 ESI=00000000 CS:EIP=0000:00000000 DS=0000\n\r"
    "EBX=00000000 EDI=00000000 SS:ESP=0000:00000000 ES=0000\n\r"
    "ECX=00000000 EBP=00000000 FLAGS=CPAZSTIDO      FS=0000\n\r"
    "EDX=00000000                                   GS=0000\n\r" RULE "$";

#undef RULE

static_assert(sizeof(dump_template) - 1 == register_dump_size);

// Each digit field starts right after its label ("FLAGS=" holds "GS=", so
// the segment labels carry their leading space); the offset
// of a field is found from its label so the template stays the one truth.
void fill(const char* label, uint32_t value, int width)
{
    char* field = std::strstr(register_dump, label);
    format_hex(value, width, field + std::strlen(label));
}

}  // namespace

char register_dump[register_dump_size + 1];

void fill_register_dump(const CpuRegisters& r)
{
    std::memcpy(register_dump, dump_template, sizeof(dump_template));
    fill("EAX=", r.eax, 8);
    fill("EBX=", r.ebx, 8);
    fill("ECX=", r.ecx, 8);
    fill("EDX=", r.edx, 8);
    fill("ESI=", r.esi, 8);
    fill("EDI=", r.edi, 8);
    fill("EBP=", r.ebp, 8);
    // The offsets come after the selector fields' zeros, so fill them first.
    fill("CS:EIP=0000:", r.eip, 8);
    fill("CS:EIP=", r.cs, 4);
    fill("SS:ESP=0000:", r.esp, 8);
    fill("SS:ESP=", r.ss, 4);
    fill(" DS=", r.ds, 4);
    fill(" ES=", r.es, 4);
    fill(" FS=", r.fs, 4);
    fill(" GS=", r.gs, 4);
}

namespace {

const char hex_digits[] = "0123456789ABCDEF";

char* format_byte(uint8_t value, char* destination)
{
    *destination++ = hex_digits[value >> 4];
    *destination++ = hex_digits[value & 15];
    return destination;
}

}  // namespace

char* format_hex(uint32_t value, int width, char* destination)
{
    if (width == 8) {
        destination = format_hex(value >> 16, 4, destination);
        return format_hex(value & 0xFFFF, 4, destination);
    }
    if (width == 4) {
        destination = format_byte(static_cast<uint8_t>(value >> 8), destination);
        return format_byte(static_cast<uint8_t>(value), destination);
    }
    return format_byte(static_cast<uint8_t>(value), destination);
}
