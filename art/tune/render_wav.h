// Renders a module through libxmp into 16-bit stereo frames and measures it
// order by order, for checking the tune by ear and by numbers; writes WAVs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OrderLevel {
    int order;
    double seconds;  // time the order started
    double rms;      // over both channels, full scale = 1
    double peak;     // largest absolute sample, full scale = 1
};

// How libxmp is asked to play: output rate, interpolation (XMP_INTERP_*),
// a mask of the channels to silence (bit n mutes channel n) and the stereo
// separation in percent (the show's unless told).
struct RenderSettings {
    int rate = 44100;
    int interpolation = 1;
    unsigned muted = 0;
    int mix = -1;
};

struct Rendering {
    std::vector<int16_t> frames;  // interleaved left, right
    std::vector<OrderLevel> orders;
    // First frame of every row played, in playing order, with its order and row.
    struct RowStart {
        int order;
        int row;
        size_t frame;
    };
    std::vector<RowStart> rows;
    double seconds = 0.0;
};

// Plays the module once through (until the player loops) and returns the
// sound with per-order levels. Throws std::runtime_error if libxmp refuses it.
Rendering render_module(const std::vector<uint8_t>& mod, const RenderSettings& settings = {});

// Writes interleaved stereo 16-bit frames as a WAV file.
void write_wav(const std::string& path, const std::vector<int16_t>& frames, int rate);
