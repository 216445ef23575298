// Sets up the show's renderers for the art viewers: allocates what the show's
// own set-up would (frame with its margins, the 64 KB-aligned tables, the
// emboss and polygon buffers), fills the tables and records the asset
// addresses inside a blob made from the artwork code.
#include "viewers/show_renderers.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"

namespace {

// A zeroed block that the process keeps until it ends, as the show keeps
// its heap.
uint8_t* kept_block(size_t size, size_t alignment = 16)
{
    void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p == nullptr) throw std::bad_alloc();
    std::memset(p, 0, size);
    return static_cast<uint8_t*>(p);
}

}  // namespace

void set_up_show_renderers(Bytes& blob)
{
    blob = make_asset_blob();
    asset_blob = blob.data();
    record_asset_addresses();
    frame = kept_block(frame_block_size) + frame_offset_in_block;
    glow_texture = kept_block(table_size, table_size);
    std::memcpy(glow_texture, glow_image, table_size);
    prepare_glow_sprite_fast();
    add_table = kept_block(table_size, table_size);
    build_add_table();
    build_sine_table();
    emboss_buffer = kept_block(emboss_buffer_size);
    small_frame = kept_block(small_frame_block_size);
    zbuffer = reinterpret_cast<int32_t*>(kept_block(zbuffer_block_size));
    view_width = 320;
    view_height = 200;
}
