// The asset addresses: where each asset of the catalogue lies inside the
// unpacked blob. Reads asset_blob; writes the address of every asset.
#include "assets/assets.h"

// Owns the one heap block behind every pointer below. They are views into it, so none may be freed
// on its own, and replacing the block leaves them stale until record_asset_addresses runs again.
uint8_t* asset_blob = nullptr;

// Null from here down until record_asset_addresses has run.
uint8_t* tune = nullptr;
uint8_t* cloud_a = nullptr;
uint8_t* backdrop_picture = nullptr;
uint8_t* glow_image = nullptr;
uint8_t* show_palette = nullptr;
uint8_t* shape_spare_1 = nullptr;
uint8_t* shape_spare_2 = nullptr;
uint8_t* shape_a = nullptr;
uint8_t* shape_b = nullptr;
uint8_t* cloud_b = nullptr;
uint8_t* slogan_picture_1 = nullptr;
uint8_t* credit_picture_1 = nullptr;
uint8_t* credit_picture_2 = nullptr;
uint8_t* logo_picture = nullptr;
uint8_t* finale_palette = nullptr;
uint8_t* slogan_picture_2 = nullptr;
uint8_t* slogan_picture_3 = nullptr;
uint8_t* greetings_picture = nullptr;
uint8_t* slogan_picture_4 = nullptr;
uint8_t* cloud_c = nullptr;
uint8_t* cloud_d = nullptr;
uint8_t* poly_object = nullptr;
uint8_t* overlay_image = nullptr;

// Call after asset_blob is set: the offsets are added without a null check, and no data is read or
// copied.
void record_asset_addresses()
{
    uint8_t* blob = asset_blob;
    tune = blob + tune_offset;
    // Offsets are running sums of the sizes: tune is 199516 bytes from 0, so cloud_a starts at
    // 0x30B5C.
    cloud_a = blob + cloud_a_offset;
    backdrop_picture = blob + backdrop_picture_offset;
    glow_image = blob + glow_image_offset;
    show_palette = blob + show_palette_offset;
    shape_spare_1 = blob + shape_spare_1_offset;
    shape_spare_2 = blob + shape_spare_2_offset;
    // 0x5B22E is 2 past a multiple of 4, so 32-bit fields here are not aligned relative to the
    // blob.
    shape_a = blob + shape_a_offset;
    shape_b = blob + shape_b_offset;
    cloud_b = blob + cloud_b_offset;
    slogan_picture_1 = blob + slogan_picture_1_offset;
    credit_picture_1 = blob + credit_picture_1_offset;
    credit_picture_2 = blob + credit_picture_2_offset;
    logo_picture = blob + logo_picture_offset;
    finale_palette = blob + finale_palette_offset;
    slogan_picture_2 = blob + slogan_picture_2_offset;
    slogan_picture_3 = blob + slogan_picture_3_offset;
    greetings_picture = blob + greetings_picture_offset;
    slogan_picture_4 = blob + slogan_picture_4_offset;
    cloud_c = blob + cloud_c_offset;
    cloud_d = blob + cloud_d_offset;
    poly_object = blob + poly_object_offset;
    // The last asset: 0xF463E + 65536 = 1066558, exactly asset_blob_size.
    overlay_image = blob + overlay_image_offset;
}
