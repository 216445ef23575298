// The display operations of the show: palette upload and the retrace wait,
// each one operation of the host's display. With the fast paths on, the wait
// first makes more of the glow sprites' kept copies.
#include "effects/effects.h"
#include "platform/platform.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"

namespace {

// About 8 microseconds of copying: the copies are all made within the
// show's first 1,100 frames, and the window waits far longer than this.
constexpr uint32_t glow_copy_bytes_per_wait = 8 * 1024;

}  // namespace

void upload_palette(const uint8_t* palette) { display_set_palette(palette); }

void wait_retrace()
{
    if (fast_paths_on) make_kept_glow_sprites(glow_copy_bytes_per_wait);
    display_wait_retrace();
}
