// Full-screen pictures over the frame: the three overlays, the credit
// flashes of the first order and the piecewise reveal of a slogan in order
// 4. Both effects draw on rows divisible by 4 only; motion blur fades each
// flash out over the rows between. The eased show (reduce_flashing) draws
// them on every row instead. Reads `music_pos` and the pictures;
// writes `frame`, `reveal_buffer`, `reveal_counter`, `motion_blur_on`.
// Reads `reduce_flashing`.
#include <cstring>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"
#include "runtime/show_state.h"

uint8_t* reveal_buffer = nullptr;
int32_t reveal_counter = 0;

namespace {

struct Rectangle {
    int x, y, width, height;
};

// Each stage of the reveal copies its rectangles on five qualifying frames.
struct RevealStage {
    Rectangle pieces[2];
    int count;
};

constexpr RevealStage reveal_stages[5] = {
    {{{0, 0, 168, 82}}, 1},    {{{0, 82, 207, 68}, {0, 150, 218, 50}}, 2},
    {{{168, 20, 130, 24}}, 1}, {{{204, 45, 88, 104}}, 1},
    {{{290, 140, 12, 8}}, 1},
};
constexpr int32_t frames_per_stage = 5;
constexpr int32_t reveal_complete = 25;

bool on_the_beat(uint16_t position) { return (position & 0xFF) % 4 == 0; }

#if AFTERGLOW_VECTORS
// The two overlays that keep frame pixels under some picture values, sixteen
// pixels at a time: each lane takes the picture's value or keeps the
// frame's, exactly as the pixel-by-pixel test decides.
void overlay_picture_fast(const uint8_t* picture)
{
    uint8_t* f = frame;
    for (int k = 0; k < screen_bytes; k += 16) {
        const Bytes16 p = load_bytes16(picture + k);
        store_bytes16(f + k, p != 0 ? p : load_bytes16(f + k));
    }
}

void overlay_picture_inverted_fast(const uint8_t* picture)
{
    uint8_t* f = frame;
    const Bytes16 white = splat_bytes16(31);
    for (int k = 0; k < screen_bytes; k += 16) {
        const Bytes16 v = white - load_bytes16(picture + k);
        store_bytes16(f + k, v != 0 ? v : load_bytes16(f + k));
    }
}
#endif

void copy_rectangle(const uint8_t* from, uint8_t* to, const Rectangle& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        std::memcpy(to + y * screen_width + r.x, from + y * screen_width + r.x, static_cast<size_t>(r.width));
}

}  // namespace

void overlay_picture(const uint8_t* picture)
{
#if AFTERGLOW_VECTORS
    if (fast_paths_on) {
        overlay_picture_fast(picture);
        return;
    }
#endif
    uint8_t* f = frame;
    for (int k = 0; k < screen_bytes; ++k)
        if (picture[k] != 0) f[k] = picture[k];
}

void overlay_picture_lifted(const uint8_t* picture)
{
    uint8_t* f = frame;
    for (int k = 0; k < screen_bytes; ++k) f[k] = picture[k] != 0 ? picture[k] : static_cast<uint8_t>(f[k] + 128);
}

void overlay_picture_inverted(const uint8_t* picture)
{
#if AFTERGLOW_VECTORS
    if (fast_paths_on) {
        overlay_picture_inverted_fast(picture);
        return;
    }
#endif
    uint8_t* f = frame;
    for (int k = 0; k < screen_bytes; ++k) {
        uint8_t v = static_cast<uint8_t>(31 - picture[k]);
        if (v != 0) f[k] = v;
    }
}

void flash_credits()
{
    uint16_t position = music_pos;
    if ((position >> 8) != 0 || !(on_the_beat(position) || reduce_flashing)) return;
    motion_blur_on = 1;
    overlay_picture((position & 0xFF) >= 32 ? credit_picture_2 : credit_picture_1);
}

void reveal_step()
{
    uint16_t position = music_pos;
    if ((position >> 8) != 4) return;
    // The eased show keeps the slogan as far as it is revealed between the
    // beats; the reveal still moves on the beat only.
    if (!on_the_beat(position)) {
        if (reduce_flashing) overlay_picture(reveal_counter >= reveal_complete ? slogan_picture_2 : reveal_buffer);
        return;
    }
    if (reveal_counter >= reveal_complete) {
        overlay_picture(slogan_picture_2);
        return;
    }
    const RevealStage& stage = reveal_stages[reveal_counter / frames_per_stage];
    for (int i = 0; i < stage.count; ++i) copy_rectangle(slogan_picture_2, reveal_buffer, stage.pieces[i]);
    ++reveal_counter;
    overlay_picture(reveal_buffer);
}
