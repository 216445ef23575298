// The dlz tool's commands: packs a file into a container, unpacks and
// verifies one, or reports what a container's header says. Reads and
// writes the files named in its arguments; errors are one line on standard
// error with a non-zero result.
#include "tools/dlz_tool.h"

#include <cstdio>
#include <exception>
#include <string>

#include "tools/dlz_pack.h"
#include "tools/file_bytes.h"

namespace {

// The largest file worth reading as a container: a payload of literals
// only for the largest input, with room to spare.
constexpr uintmax_t container_read_limit = 2 * dlz_max_input + 64;

int usage()
{
    std::fputs("usage: dlz pack IN OUT | dlz unpack IN OUT | dlz info IN\n", stderr);
    return dlz_exit_usage;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "dlz: %s\n", message.c_str());
    return dlz_exit_failure;
}

int pack(const char* in, const char* out)
{
    std::vector<uint8_t> input = read_file_bytes(in, dlz_max_input);
    write_file_bytes(out, dlz_pack(input));
    return 0;
}

int unpack(const char* in, const char* out)
{
    DlzCheck check = dlz_check(read_file_bytes(in, container_read_limit));
    if (!check.verifies) {
        return fail(std::string(in) + ": " + check.problem);
    }
    write_file_bytes(out, check.output);
    return 0;
}

int info(const char* in)
{
    DlzCheck c = dlz_check(read_file_bytes(in, container_read_limit));
    if (!c.is_container) {
        return fail(std::string(in) + ": " + c.problem);
    }
    std::printf("signature:       %s\n",
                c.signature_ok ? "as written by dlz" : "unusual (not examined by the decoder)");
    std::printf("packed length:   %u bytes (payload holds %u)\n", c.packed_length, c.payload_size);
    std::printf("check value:     0x%04X (payload gives 0x%04X)\n", c.stored_check, c.computed_check);
    std::printf("unpacked length: %u bytes\n", c.unpacked_length);
    if (c.reserved_bits != 0) {
        std::printf("note:            bits 0..1 of byte 14 are %u, not 0\n", c.reserved_bits);
    }
    std::printf("verifies:        %s\n", c.verifies ? "yes" : ("no: " + c.problem).c_str());
    return c.verifies ? 0 : dlz_exit_failure;
}

}  // namespace

int dlz_tool(int argc, const char* const* argv)
{
    try {
        std::string command = argc > 1 ? argv[1] : "";
        if (command == "pack" && argc == 4) {
            return pack(argv[2], argv[3]);
        }
        if (command == "unpack" && argc == 4) {
            return unpack(argv[2], argv[3]);
        }
        if (command == "info" && argc == 3) {
            return info(argv[2]);
        }
        return usage();
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
