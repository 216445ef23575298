// The show's data at start-up: the embedded container copied into a block
// at the top of the heap and unpacked into `asset_blob`, and the address of
// every asset of the catalogue inside it. Reads packed_assets; writes
// asset_blob and the asset addresses.
#include <cstring>

#include "assets/assets.h"
#include "runtime/runtime.h"

uint8_t* asset_blob = nullptr;

#define AFTERGLOW_ASSET_ADDRESS(name, offset, size) uint8_t* name = nullptr;
AFTERGLOW_ASSETS(AFTERGLOW_ASSET_ADDRESS)
#undef AFTERGLOW_ASSET_ADDRESS

void record_asset_addresses()
{
    uint8_t* blob = asset_blob;
#define AFTERGLOW_ASSET_ADDRESS(name, offset, size) name = blob + name##_offset;
    AFTERGLOW_ASSETS(AFTERGLOW_ASSET_ADDRESS)
#undef AFTERGLOW_ASSET_ADDRESS
}

void unpack_show_assets()
{
    // The copy sits at the top of the heap so that, once the decoder frees
    // it, the space it leaves joins the free end of the heap.
    uint8_t* packed = mem_alloc_top(packed_assets_size);
    std::memcpy(packed, packed_assets, packed_assets_size);
    asset_blob = unpack_asset(packed);
}
