// Fuzz target of `dlz info` and `dlz pack` on arbitrary files, run as the
// tool runs them: the input is written to a file, `info` must exit 0
// exactly when the whole-container check verifies, and `pack` must write a
// container that verifies and unpacks to the file again. Writes scratch
// files in /dev/shm.
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/dlz_pack.h"
#include "tools/dlz_tool.h"

namespace {

std::string scratch(const char* role)
{
    return "/dev/shm/afterglow-dlz-tool-fuzz-" + std::to_string(::getpid()) + "." + role;
}

std::vector<uint8_t> read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return -1;
    std::vector<uint8_t> input(data, data + size);
    std::string in = scratch("in"), out = scratch("out");
    std::ofstream(in, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));

    const char* info[] = {"dlz", "info", in.c_str()};
    int info_code = dlz_tool(3, info);
    if (info_code != (dlz_check(input).verifies ? 0 : dlz_exit_failure)) __builtin_trap();

    const char* pack[] = {"dlz", "pack", in.c_str(), out.c_str()};
    if (dlz_tool(4, pack) != 0) __builtin_trap();
    DlzCheck packed = dlz_check(read_all(out));
    if (!packed.verifies || packed.output != input) __builtin_trap();

    const char* unpack[] = {"dlz", "unpack", out.c_str(), in.c_str()};
    if (dlz_tool(4, unpack) != 0 || read_all(in) != input) __builtin_trap();
    ::unlink(in.c_str());
    ::unlink(out.c_str());
    return 0;
}
