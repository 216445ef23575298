// Bringing `frame` to the screen: the plain presenter, and the motion-blur
// presenter that mixes each new frame with the picture shown before it
// through `blend_table`. Every presenter leaves `frame` all zero.
// Reads `frame`, `history_frame`, `blend_table` (`ease_table` in the eased
// show, `reduce_flashing`); writes them and the screen.
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AFTERGLOW_AVX2_GATHER 1
#endif

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "runtime/bytes16.h"
#include "runtime/runtime.h"

uint8_t* history_frame = nullptr;
uint8_t motion_blur_on = 0;

namespace {

#if AFTERGLOW_VECTORS
// The plain mix sixteen pixels at a time: most of a frame is black on
// black, and where sixteen history and frame pixels are all 0 each mix is
// the table's first entry, so such a group needs no lookup at all.
void blend_into_history_fast()
{
    const uint8_t* blend = blend_table;
    uint8_t* history = history_frame;
    uint8_t* picture = frame;
    const Bytes16 black_on_black = splat_bytes16(blend[0]);
    for (int k = 0; k < screen_bytes; k += 16) {
        const Bytes16 old = load_bytes16(history + k);
        const Bytes16 drawn = load_bytes16(picture + k);
        if (all_zero_bytes16(old | drawn)) {
            store_bytes16(history + k, black_on_black);
            continue;
        }
        for (int i = k; i < k + 16; ++i) history[i] = blend[history[i] << 8 | picture[i]];
        store_bytes16(picture + k, Bytes16{});
    }
}

#if AFTERGLOW_AVX2_GATHER
// The same mix with the lookups done by AVX2 gathers, thirty-two pixels at
// a time in four gathers of eight, so that several are under way at once.
// Each gather reads four bytes at the entry and keeps the first: the three
// after the table's last entry are add_table's, which follows it in
// table_block. 64,000 is a multiple of 32.
__attribute__((target("avx2"))) void blend_into_history_gather()
{
    const uint8_t* blend = blend_table;
    uint8_t* history = history_frame;
    uint8_t* picture = frame;
    const __m256i black_on_black = _mm256_set1_epi8(static_cast<char>(blend[0]));
    const __m256i low_byte = _mm256_set1_epi32(0xFF);
    // The packs below work within 128-bit halves; this puts the four
    // gathers' bytes back in pixel order.
    const __m256i pixel_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const int* entries = reinterpret_cast<const int*>(blend);
    for (int k = 0; k < screen_bytes; k += 32) {
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(history + k));
        const __m256i drawn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + k));
        const __m256i either = _mm256_or_si256(old, drawn);
        if (_mm256_testz_si256(either, either)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(history + k), black_on_black);
            continue;
        }
        __m256i mixed[4];
        for (int q = 0; q < 4; ++q) {
            const __m128i old8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(history + k + 8 * q));
            const __m128i drawn8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(picture + k + 8 * q));
            const __m256i index =
                _mm256_or_si256(_mm256_slli_epi32(_mm256_cvtepu8_epi32(old8), 8), _mm256_cvtepu8_epi32(drawn8));
            mixed[q] = _mm256_and_si256(_mm256_i32gather_epi32(entries, index, 1), low_byte);
        }
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packus_epi32(mixed[0], mixed[1]), _mm256_packus_epi32(mixed[2], mixed[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(history + k), _mm256_permutevar8x32_epi32(bytes, pixel_order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(picture + k), _mm256_setzero_si256());
    }
}
#endif
#endif

// history_frame mixed with frame through `table` (entry history * 256 +
// frame), frame cleared: the plain motion blur through blend_table, and the
// eased show's through ease_table, where history moves a quarter of the way
// to the frame, so every change on screen is spread over twice as many frames.
void mix_into_history(const uint8_t* table)
{
    uint8_t* history = history_frame;
    uint8_t* picture = frame;
    for (int k = 0; k < screen_bytes; ++k) {
        history[k] = table[history[k] << 8 | picture[k]];
        picture[k] = 0;
    }
}

}  // namespace

void present_frame()
{
    display_show(frame);
    std::memset(frame, 0, screen_bytes);
}

void alloc_history()
{
    // Not cleared: the first blurred frames mix with what fresh heap holds.
    history_frame = mem_alloc(history_frame_size);
}

void blend_into_history()
{
    if (reduce_flashing) {
        mix_into_history(ease_table);
        return;
    }
#if AFTERGLOW_VECTORS
    if (fast_paths_on) {
#if AFTERGLOW_AVX2_GATHER
        if (gather_fast_paths_on) {
            blend_into_history_gather();
            return;
        }
#endif
        blend_into_history_fast();
        return;
    }
#endif
    mix_into_history(blend_table);
}

void present_motion_blur()
{
    blend_into_history();
    display_show(history_frame);
}
