// Lays every asset at its catalogue offset to form the 1,066,558-byte blob,
// checking each maker's size against the catalogue.
#include <functional>
#include <stdexcept>
#include <string>

#include "art/art.h"
#include "assets/assets.h"

// Runs the makers in the order of AFTERGLOW_ASSETS and appends each result to one growing vector,
// so an asset's offset is the total size of those before it. Maker k must therefore stand for the
// same asset as asset_catalogue[k].
Bytes make_asset_blob()
{
    const std::function<Bytes()> makers[asset_count] = {
#define AFTERGLOW_ASSET_MAKER(name, offset, size) make_##name,
        AFTERGLOW_ASSETS(AFTERGLOW_ASSET_MAKER)
#undef AFTERGLOW_ASSET_MAKER
    };
    Bytes blob;
    blob.reserve(asset_blob_size);
    for (int k = 0; k < asset_count; ++k) {
        const AssetEntry& entry = asset_catalogue[k];
        Bytes asset = makers[k]();
        // Tested before the append, so the error names the first asset that does not fit. The
        // offset half also catches a gap or overlap between the catalogue's own entries.
        if (blob.size() != entry.offset || asset.size() != entry.size) {
            throw std::logic_error(std::string(entry.name) + " is " + std::to_string(asset.size()) +
                                   " bytes at offset " + std::to_string(blob.size()) + "; the catalogue has " +
                                   std::to_string(entry.size) + " at " + std::to_string(entry.offset));
        }
        blob.insert(blob.end(), asset.begin(), asset.end());
    }
    if (blob.size() != asset_blob_size) {
        throw std::logic_error("the blob is " + std::to_string(blob.size()) + " bytes");
    }
    return blob;
}
