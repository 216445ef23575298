// The asset addresses: where each asset of the catalogue lies inside the
// unpacked blob. Reads asset_blob; writes the address of every asset.
#include "assets/assets.h"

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
