// The player over libxmp. Frames are rendered one player tick at a time
// into the output the host pulls (on the audio thread with a device, on the
// main thread on the clock); each tick's first frame is stamped with its
// order and row so the position heard can be looked up by frame. libxmp is
// only ever called from one thread at a time: set-up and stop on the main
// thread while the output is closed or paused, rendering in the pull.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <xmp.h>

#include "music/music.h"
#include "platform/platform.h"

namespace {

// Stamps of the recent player ticks: first frame in the high 48 bits,
// order and row in the low 16. Written by the render, read by the tick.
constexpr uint32_t stamp_count = 256;
std::atomic<uint64_t> stamps[stamp_count];
std::atomic<uint32_t> stamps_written{0};

xmp_context player = nullptr;
bool device_open = false;
bool loaded = false;
bool playing = false;
uint16_t last_position = 0;  // what music_get_pos reports once stopped

// What the last player tick rendered and how much of it is still unsent.
const int16_t* pending = nullptr;
uint32_t pending_frames = 0;
uint64_t frames_rendered = 0;

void add_stamp(uint64_t first_frame, uint16_t position)
{
    uint32_t n = stamps_written.load(std::memory_order_relaxed);
    stamps[n % stamp_count].store(first_frame << 16 | position, std::memory_order_relaxed);
    stamps_written.store(n + 1, std::memory_order_release);
}

void render(int16_t* out, uint32_t count)
{
    while (count > 0) {
        if (pending_frames == 0) {
            if (xmp_play_frame(player) != 0) {
                std::memset(out, 0, count * 4);
                return;
            }
            xmp_frame_info info;
            xmp_get_frame_info(player, &info);
            pending = static_cast<const int16_t*>(info.buffer);
            pending_frames = static_cast<uint32_t>(info.buffer_size) / 4;
            add_stamp(frames_rendered, static_cast<uint16_t>((info.pos & 0xFF) << 8 | (info.row & 0xFF)));
        }
        uint32_t n = std::min(count, pending_frames);
        std::memcpy(out, pending, n * 4);
        out += 2 * n;
        pending += 2 * n;
        pending_frames -= n;
        count -= n;
        frames_rendered += n;
    }
}

}  // namespace

int music_init(uint32_t)
{
    device_open = audio_open(music_rate, render);
    if (!device_open) return 0;
    player = xmp_create_context();
    if (!player) {
        audio_close();
        device_open = false;
        return 0;
    }
    return 1;
}

uint8_t* music_load(const uint8_t* module, uint8_t* destination, int)
{
    if (!device_open) return destination;
    uint32_t size = mod_module_size(module, music_buffer_size);
    if (size == 0) return destination;
    std::memcpy(destination, module, size);
    if (xmp_load_module_from_memory(player, destination, static_cast<long>(size)) != 0) return destination;
    loaded = true;
    return destination + size;
}

void music_start()
{
    if (!loaded || xmp_start_player(player, static_cast<int>(music_rate), 0) != 0) return;
    xmp_set_player(player, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    xmp_set_player(player, XMP_PLAYER_MIX, music_stereo_mix);
    // Unheard, the tune is only sequenced: muted channels are not mixed,
    // and the orders and rows, and so every stamp, come out the same.
    if (!audio_is_heard())
        for (int channel = 0; channel < XMP_MAX_CHANNELS; ++channel) xmp_channel_mute(player, channel, 1);
    frames_rendered = 0;
    pending_frames = 0;
    stamps_written.store(0, std::memory_order_release);
    playing = true;
    audio_start();
}

uint16_t music_get_pos()
{
    if (!playing) return last_position;
    uint64_t heard = audio_heard_frame();
    uint32_t n = stamps_written.load(std::memory_order_acquire);
    // The newest stamp whose first frame has been heard.
    for (uint32_t back = 0; back < std::min(n, stamp_count); ++back) {
        uint64_t stamp = stamps[(n - 1 - back) % stamp_count].load(std::memory_order_relaxed);
        if ((stamp >> 16) <= heard) return last_position = static_cast<uint16_t>(stamp & 0xFFFF);
    }
    return last_position;
}

void music_stop()
{
    if (!device_open) return;
    audio_close();
    device_open = false;
    if (playing) xmp_end_player(player);
    if (loaded) xmp_release_module(player);
    xmp_free_context(player);
    player = nullptr;
    playing = loaded = false;
}
