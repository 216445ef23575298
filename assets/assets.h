// Assets: the packed-data decoder, the catalogue of the unpacked asset blob,
// the aligned table block and the small tables of the static data.
// Everything other folders may call or read.
#pragma once

#include <cstdint>

// ---- The packed container ----------------------------------------------------

// The packed asset container, embedded by the build; copied into a heap block
// and unpacked once at start-up.
extern const uint8_t packed_assets[];
extern const uint32_t packed_assets_size;

// Header layout: 6 signature bytes, "dlz", packed length (byte 9 bits 16 and
// up, bytes 10..11 bits 0..15), check value, unpacked length (byte 14 bits
// 2..7 hold bits 16..21, bytes 15..16 bits 0..15), then the payload.
constexpr uint32_t dlz_header_size = 17;
constexpr uint32_t dlz_max_unpacked_length = 0x3FFFFF;

// Why a payload failed to decode. Anything but dlz_ok means the container is
// damaged; the decoder stops before it would read or write out of bounds.
enum DlzStatus : uint8_t {
    dlz_ok = 0,
    dlz_output_overflow,        // a code would write past the unpacked length
    dlz_distance_before_start,  // a copy reaches back before the first output byte
    dlz_stream_exhausted,       // the payload ends before the end code
    dlz_output_short,           // the end code comes before the output is full
};

struct DlzOutcome {
    DlzStatus status;
    uint32_t consumed;  // payload bytes read, control words included
    uint32_t written;   // output bytes written
};

// True when `size` bytes at `data` are marked as a container ("dlz" at bytes
// 6..8). A marked block shorter than dlz_header_size is a damaged container.
bool dlz_is_container(const uint8_t* data, uint32_t size);
// The unpacked length recorded in a container header (bits 0..1 of byte 14
// are ignored).
uint32_t dlz_unpacked_length(const uint8_t* header);
// The packed length recorded in a container header: how many payload bytes
// belong to the container.
uint32_t dlz_packed_length(const uint8_t* header);

// Decodes a payload of `payload_size` bytes into exactly `output_size` bytes
// at `output`. Reads only inside the payload and writes only inside the
// output, whatever the payload holds.
DlzOutcome dlz_decode_bytes(uint8_t* output, uint32_t output_size, const uint8_t* payload, uint32_t payload_size);

// Decodes the container in the heap block `source` into the heap block
// `destination` (at least the unpacked length), frees `source` and returns
// `destination`. A damaged container ends the program through the fault
// report ("Packed data is damaged.").
uint8_t* dlz_decode(uint8_t* destination, uint8_t* source);

// Takes ownership of the heap block `source` and returns a new block: the
// unpacked data when `source` holds a container, otherwise a copy of the
// block's whole recorded size. `source` is freed on both paths.
uint8_t* unpack_asset(uint8_t* source);

// ---- The asset catalogue ------------------------------------------------------

// Offsets and sizes of the assets inside asset_blob; they follow each other
// without gaps.
// clang-format off
constexpr uint32_t tune_offset = 0x00000;              constexpr uint32_t tune_size = 199516;
constexpr uint32_t cloud_a_offset = 0x30B5C;           constexpr uint32_t cloud_a_size = 42042;
constexpr uint32_t backdrop_picture_offset = 0x3AF96;  constexpr uint32_t backdrop_picture_size = 64000;
constexpr uint32_t glow_image_offset = 0x4A996;        constexpr uint32_t glow_image_size = 65536;
constexpr uint32_t show_palette_offset = 0x5A996;      constexpr uint32_t show_palette_size = 768;
constexpr uint32_t shape_spare_1_offset = 0x5AC96;     constexpr uint32_t shape_spare_1_size = 692;
constexpr uint32_t shape_spare_2_offset = 0x5AF4A;     constexpr uint32_t shape_spare_2_size = 740;
constexpr uint32_t shape_a_offset = 0x5B22E;           constexpr uint32_t shape_a_size = 1092;
constexpr uint32_t shape_b_offset = 0x5B672;           constexpr uint32_t shape_b_size = 3108;
constexpr uint32_t cloud_b_offset = 0x5C296;           constexpr uint32_t cloud_b_size = 8346;
constexpr uint32_t slogan_picture_1_offset = 0x5E330;  constexpr uint32_t slogan_picture_1_size = 64000;
constexpr uint32_t credit_picture_1_offset = 0x6DD30;  constexpr uint32_t credit_picture_1_size = 64000;
constexpr uint32_t credit_picture_2_offset = 0x7D730;  constexpr uint32_t credit_picture_2_size = 64000;
constexpr uint32_t logo_picture_offset = 0x8D130;      constexpr uint32_t logo_picture_size = 64000;
constexpr uint32_t finale_palette_offset = 0x9CB30;    constexpr uint32_t finale_palette_size = 768;
constexpr uint32_t slogan_picture_2_offset = 0x9CE30;  constexpr uint32_t slogan_picture_2_size = 64000;
constexpr uint32_t slogan_picture_3_offset = 0xAC830;  constexpr uint32_t slogan_picture_3_size = 64000;
constexpr uint32_t greetings_picture_offset = 0xBC230; constexpr uint32_t greetings_picture_size = 64000;
constexpr uint32_t slogan_picture_4_offset = 0xCBC30;  constexpr uint32_t slogan_picture_4_size = 64000;
constexpr uint32_t cloud_c_offset = 0xDB630;           constexpr uint32_t cloud_c_size = 13690;
constexpr uint32_t cloud_d_offset = 0xDEBAA;           constexpr uint32_t cloud_d_size = 31162;
constexpr uint32_t poly_object_offset = 0xE6564;       constexpr uint32_t poly_object_size = 57562;
constexpr uint32_t overlay_image_offset = 0xF463E;     constexpr uint32_t overlay_image_size = 65536;
// clang-format on

constexpr uint32_t asset_blob_size = 1066558;

struct AssetEntry {
    const char* name;
    uint32_t offset;
    uint32_t size;
};

// Every asset in blob order, for the generator, the tools and the checks.
constexpr AssetEntry asset_catalogue[] = {
    {"tune", tune_offset, tune_size},
    {"cloud_a", cloud_a_offset, cloud_a_size},
    {"backdrop_picture", backdrop_picture_offset, backdrop_picture_size},
    {"glow_image", glow_image_offset, glow_image_size},
    {"show_palette", show_palette_offset, show_palette_size},
    {"shape_spare_1", shape_spare_1_offset, shape_spare_1_size},
    {"shape_spare_2", shape_spare_2_offset, shape_spare_2_size},
    {"shape_a", shape_a_offset, shape_a_size},
    {"shape_b", shape_b_offset, shape_b_size},
    {"cloud_b", cloud_b_offset, cloud_b_size},
    {"slogan_picture_1", slogan_picture_1_offset, slogan_picture_1_size},
    {"credit_picture_1", credit_picture_1_offset, credit_picture_1_size},
    {"credit_picture_2", credit_picture_2_offset, credit_picture_2_size},
    {"logo_picture", logo_picture_offset, logo_picture_size},
    {"finale_palette", finale_palette_offset, finale_palette_size},
    {"slogan_picture_2", slogan_picture_2_offset, slogan_picture_2_size},
    {"slogan_picture_3", slogan_picture_3_offset, slogan_picture_3_size},
    {"greetings_picture", greetings_picture_offset, greetings_picture_size},
    {"slogan_picture_4", slogan_picture_4_offset, slogan_picture_4_size},
    {"cloud_c", cloud_c_offset, cloud_c_size},
    {"cloud_d", cloud_d_offset, cloud_d_size},
    {"poly_object", poly_object_offset, poly_object_size},
    {"overlay_image", overlay_image_offset, overlay_image_size},
};
constexpr int asset_count = sizeof(asset_catalogue) / sizeof(asset_catalogue[0]);

// The unpacked blob, a heap block of asset_blob_size bytes; written by
// unpack_show_assets, lives until the show ends. Writable: the Object3D
// records in it are animated in place.
extern uint8_t* asset_blob;

// Addresses inside asset_blob, written once by record_asset_addresses.
extern uint8_t* tune;               // MOD module, 8 channels, 14 orders
extern uint8_t* cloud_a;            // Object3D, 1,313 vertices
extern uint8_t* backdrop_picture;   // Picture of bank values 0, 32, ..., 224
extern uint8_t* glow_image;         // Texture256, radial blob 0..31
extern uint8_t* show_palette;       // Palette, 8 banks of 32 entries
extern uint8_t* shape_spare_1;      // LineShape, 43 lines, never drawn
extern uint8_t* shape_spare_2;      // LineShape, 46 lines, never drawn
extern uint8_t* shape_a;            // LineShape, 68 lines
extern uint8_t* shape_b;            // LineShape, 194 lines
extern uint8_t* cloud_b;            // Object3D, 16 x 16 grid and 32 Edge3D records
extern uint8_t* slogan_picture_1;   // Picture, values 0..31
extern uint8_t* credit_picture_1;   // Picture, values 0..31
extern uint8_t* credit_picture_2;   // Picture, values 0..31
extern uint8_t* logo_picture;       // Picture, values 0..110 of finale_palette
extern uint8_t* finale_palette;     // Palette: logo colours, fire band 128..159, white
extern uint8_t* slogan_picture_2;   // Picture, values 0..31
extern uint8_t* slogan_picture_3;   // Picture, values 0..31
extern uint8_t* greetings_picture;  // Picture, values 0..31
extern uint8_t* slogan_picture_4;   // Picture, values 0..31
extern uint8_t* cloud_c;            // Object3D, 427 vertices
extern uint8_t* cloud_d;            // Object3D, 973 vertices
extern uint8_t* poly_object;        // Object3D, 921 vertices, 1,754 Face3D records
extern uint8_t* overlay_image;      // Texture256, drawing in the corner u < 92, v < 92

// Copies the embedded container into a top-of-heap block and unpacks it into
// asset_blob (the copy is freed by the decoder).
void unpack_show_assets();

// Sets every asset address above from asset_blob.
void record_asset_addresses();

// ---- The table block -----------------------------------------------------------

constexpr uint32_t table_block_size = 0x50000;
constexpr uint32_t table_size = 0x10000;

// A heap block of table_block_size bytes holding four tables, each starting
// where the low 16 bits of its offset from program_base are zero, so that a
// reader forms an index by placing two bytes in the low 16 bits of the
// address. Written by place_table_block; until exit.
extern uint8_t* table_block;
extern uint8_t* glow_texture;     // copy of glow_image (copy_table_images)
extern uint8_t* blend_table;      // motion-blur mix, filled by build_blend_table
extern uint8_t* add_table;        // min(a + b, 31), filled by build_add_table
extern uint8_t* overlay_texture;  // copy of overlay_image (copy_table_images)

// The first address at or after `start` whose offset from program_base has
// its low 16 bits zero.
uint8_t* align_to_table(uint8_t* start);

// Allocates table_block and sets the four table addresses inside it.
void place_table_block();

// Copies glow_image into glow_texture and overlay_image into overlay_texture.
void copy_table_images();

// ---- Static data ------------------------------------------------------------------

// 768 bytes of 6-bit levels, black until the finale's fade writes it;
// defined with the fade (effects/palette_effects.cpp).
extern uint8_t work_palette[768];

// Distances the tick gives the glow clouds (camera z, model units); defined
// with the tick (show/on_tick.cpp).
extern const float cloud_distance;       // cloud_a and cloud_b
extern const float twin_cloud_distance;  // cloud_c and cloud_d

// LineShape: the line count, then x1, y1, x2, y2 of each line (screen
// coordinates, 32-bit little-endian). A line drawing of 54 lines, x in
// 14..311 and y in 17..189.
constexpr int shape_static_lines = 54;
extern const int32_t shape_static[1 + 4 * shape_static_lines];

// 1,024 dot records of 3 bytes: texel index into star_texture (16 bits,
// little-endian, v * 256 + u), then a colour 0..31. Record 0 is never drawn.
constexpr int star_dot_count = 1024;
constexpr int star_dot_record_size = 3;
extern const uint8_t (&star_dots)[star_dot_count * star_dot_record_size];
