// Start-up unpacking of the show's data: copies the embedded container into
// a block at the top of the heap and unpacks it. Reads packed_assets;
// writes asset_blob.
#include <cstring>

#include "assets/assets.h"
#include "runtime/runtime.h"

void unpack_show_assets()
{
    // The copy sits at the top of the heap so that, once the decoder frees
    // it, the space it leaves joins the free end of the heap.
    uint8_t* packed = mem_alloc_top(packed_assets_size);
    std::memcpy(packed, packed_assets, packed_assets_size);
    asset_blob = unpack_asset(packed);
}
