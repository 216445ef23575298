// Lays every asset at its catalogue offset to form the 1,066,558-byte blob,
// checking each maker's size against the catalogue.
#include <functional>
#include <stdexcept>
#include <string>

#include "art/art.h"
#include "art/tune/tune.h"
#include "assets/assets.h"

// Runs the makers in turn and appends each result to one growing buffer, so an asset's place
// follows from the sizes of those before it. The catalogue is the yardstick: on a mismatch this
// throws and returns no blob.
Bytes make_asset_blob()
{
    // Entry k is checked against asset_catalogue[k], so both lists must keep the same order. Too
    // few makers would leave empty functions at the end, which throw when called.
    const std::function<Bytes()> makers[asset_count] = {
        make_tune,
        make_cloud_a,
        make_backdrop_picture,
        make_glow_image,
        make_show_palette,
        make_shape_spare_1,
        make_shape_spare_2,
        make_shape_a,
        make_shape_b,
        make_cloud_b,
        make_slogan_picture_1,
        make_credit_picture_1,
        make_credit_picture_2,
        make_logo_picture,
        make_finale_palette,
        make_slogan_picture_2,
        make_slogan_picture_3,
        make_greetings_picture,
        make_slogan_picture_4,
        make_cloud_c,
        make_cloud_d,
        make_poly_object,
        make_overlay_image,
    };
    Bytes blob;
    blob.reserve(asset_blob_size);
    for (int k = 0; k < asset_count; ++k) {
        const AssetEntry& entry = asset_catalogue[k];
        Bytes asset = makers[k]();
        // Tested before the append, while blob.size() is still this asset's start.
        if (blob.size() != entry.offset || asset.size() != entry.size) {
            throw std::logic_error(std::string(entry.name) + " is " + std::to_string(asset.size()) +
                                   " bytes at offset " + std::to_string(blob.size()) + "; the catalogue has " +
                                   std::to_string(entry.size) + " at " + std::to_string(entry.offset));
        }
        blob.insert(blob.end(), asset.begin(), asset.end());
    }
    // Catches a catalogue whose entries agree one by one but end short of or past asset_blob_size.
    if (blob.size() != asset_blob_size) {
        throw std::logic_error("the blob is " + std::to_string(blob.size()) + " bytes");
    }
    return blob;
}
