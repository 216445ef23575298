// The asset generator: writes the unpacked asset blob made by the artwork
// code to the file named on the command line.
#include <cstdio>
#include <exception>

#include "art/art.h"
#include "tools/file_bytes.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_assets OUT\n", stderr);
        return 2;
    }
    try {
        write_file_bytes(argv[1], make_asset_blob());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_assets: %s\n", e.what());
        return 1;
    }
}
