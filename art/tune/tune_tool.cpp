// Writes the show's tune to a file for listening: `tune_tool out.mod`, and
// with `--wav out.wav` also renders it through libxmp and prints each order's
// start time, RMS and peak level.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "render_wav.h"
#include "tune.h"

namespace {

// Converts a linear level to decibels relative to 1.0, so 0.5 gives about -6.0. Zero has no finite
// logarithm, so silence prints as -999.0.
double db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; }

}  // namespace

int main(int argc, char** argv)
{
    const char* mod_path = nullptr;
    const char* wav_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wav_path = argv[++i];
        } else if (!mod_path) {
            mod_path = argv[i];
        } else {
            // A second plain argument clears the path already taken, so the check after the loop
            // prints the usage text instead of choosing between two names.
            mod_path = nullptr;
            break;
        }
    }
    if (!mod_path) {
        std::fprintf(stderr, "usage: tune_tool out.mod [--wav out.wav]\n");
        return 2;
    }
    try {
        // Built before the file is opened, so an exception here leaves an existing output file
        // untouched.
        std::vector<uint8_t> mod = make_tune();
        FILE* f = std::fopen(mod_path, "wb");
        // Closing is part of the test because buffered bytes may not be written until then, so a
        // full disk can first show up there.
        if (!f || std::fwrite(mod.data(), 1, mod.size(), f) != mod.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "tune_tool: cannot write %s\n", mod_path);
            return 1;
        }
        if (wav_path) {
            Rendering r = render_module(mod);
            write_wav(wav_path, r.frames, 44100);
            std::printf("order  start s   RMS dBFS  peak dBFS\n");
            for (const OrderLevel& o : r.orders) {
                std::printf("%5d  %7.2f  %9.1f  %9.1f\n", o.order, o.seconds, db(o.rms), db(o.peak));
            }
            std::printf("length %.2f s\n", r.seconds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune_tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
