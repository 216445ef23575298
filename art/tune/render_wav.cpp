// libxmp rendering of the tune with its row starts and per-order levels, at
// the show's stereo separation, plus a minimal WAV writer. Reads the module
// bytes; writes the WAV it is asked for.
#include "render_wav.h"

#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "music/music.h"

// Plays a module held in memory through libxmp once and collects its interleaved 16-bit stereo
// samples, the frame at which each row starts, and the RMS and peak level of each order visited.
// Levels accumulate frame by frame and are written into an order's entry when playback leaves it.
// A separate writer stores such samples as a PCM WAV file. Failures in either throw
// std::runtime_error.
Rendering render_module(const std::vector<uint8_t>& mod, const RenderSettings& settings)
{
    const int output_rate = settings.rate;
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, mod.data(), static_cast<long>(mod.size())) != 0) {
        xmp_free_context(ctx);
        throw std::runtime_error("libxmp does not accept the module");
    }
    if (xmp_start_player(ctx, output_rate, 0) != 0) {
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        throw std::runtime_error("libxmp cannot play at this rate");
    }
    xmp_set_player(ctx, XMP_PLAYER_INTERP, settings.interpolation);
    xmp_set_player(ctx, XMP_PLAYER_MIX, settings.mix < 0 ? music_stereo_mix : settings.mix);
    for (int ch = 0; ch < 32; ++ch) {
        // The shift binds before the mask, so bit ch mutes channel ch: a value of 5 silences
        // channels 0 and 2.
        if (settings.muted >> ch & 1u) xmp_channel_mute(ctx, ch, 1);
    }
    Rendering r;
    int last_row = -1;
    xmp_frame_info fi;
    int order = -1;
    double sum = 0.0;
    double peak = 0.0;
    size_t count = 0;
    auto close_order = [&]() {
        if (order < 0) return;
        r.orders.back().rms = count ? std::sqrt(sum / count) : 0.0;
        r.orders.back().peak = peak;
    };
    while (xmp_play_frame(ctx) == 0) {
        xmp_get_frame_info(ctx, &fi);
        // Leaving before the samples are copied keeps the first frame of the repeat out of the
        // result.
        if (fi.loop_count > 0) break;
        if (fi.pos != order) {
            // Must run before the new entry is pushed and the sums reset, because it writes to the
            // last entry.
            close_order();
            order = fi.pos;
            r.orders.push_back(OrderLevel{order, static_cast<double>(r.frames.size() / 2) / output_rate, 0.0, 0.0});
            sum = 0.0;
            peak = 0.0;
            count = 0;
            // Forgetting the row lets an order that begins on the row number just played still
            // record its start.
            last_row = -1;
        }
        if (fi.row != last_row) {
            last_row = fi.row;
            r.rows.push_back(Rendering::RowStart{fi.pos, fi.row, r.frames.size() / 2});
        }
        const int16_t* s = static_cast<const int16_t*>(fi.buffer);
        int n = fi.buffer_size / 2;
        for (int i = 0; i < n; ++i) {
            double v = s[i] / 32768.0;
            sum += v * v;
            peak = std::fabs(v) > peak ? std::fabs(v) : peak;
            r.frames.push_back(s[i]);
        }
        count += static_cast<size_t>(n);
    }
    // No order change follows the last order, so its levels are stored here.
    close_order();
    r.seconds = static_cast<double>(r.frames.size() / 2) / output_rate;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return r;
}

// Expects left and right samples interleaved, as the header declares two channels; empty input
// gives a bare 44-byte header.
void write_wav(const std::string& path, const std::vector<int16_t>& frames, int rate)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    uint32_t data_bytes = static_cast<uint32_t>(frames.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 4));
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
    for (int16_t s : frames) u16(static_cast<uint16_t>(s));
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}
