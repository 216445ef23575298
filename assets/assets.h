// Assets: the packed-data decoder, the catalogue of the unpacked asset blob,
// the aligned table block and the small tables of the static data.
// Everything other folders may call or read.
#pragma once

#include <cstdint>

#include "assets/asset_list.h"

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

// Offsets and sizes of the assets inside asset_blob (name_offset,
// name_size); they follow each other without gaps.
#define AFTERGLOW_ASSET_PLACE(name, offset, size) \
    constexpr uint32_t name##_offset = offset;    \
    constexpr uint32_t name##_size = size;
AFTERGLOW_ASSETS(AFTERGLOW_ASSET_PLACE)
#undef AFTERGLOW_ASSET_PLACE

constexpr uint32_t asset_blob_size = 1066558;

struct AssetEntry {
    const char* name;
    uint32_t offset;
    uint32_t size;
};

// Every asset in blob order, for the generator, the tools and the checks.
constexpr AssetEntry asset_catalogue[] = {
#define AFTERGLOW_ASSET_ENTRY(name, offset, size) {#name, name##_offset, name##_size},
    AFTERGLOW_ASSETS(AFTERGLOW_ASSET_ENTRY)
#undef AFTERGLOW_ASSET_ENTRY
};
constexpr int asset_count = sizeof(asset_catalogue) / sizeof(asset_catalogue[0]);

constexpr bool assets_fill_the_blob()
{
    uint32_t next = 0;
    for (const AssetEntry& entry : asset_catalogue) {
        if (entry.offset != next) return false;
        next = entry.offset + entry.size;
    }
    return next == asset_blob_size;
}
static_assert(assets_fill_the_blob(), "the assets follow each other without gaps and fill the blob");

// The unpacked blob, a heap block of asset_blob_size bytes; written by
// unpack_show_assets, lives until the show ends. Writable: the Object3D
// records in it are animated in place.
extern uint8_t* asset_blob;

// Addresses inside asset_blob, one per asset of the list (what each holds
// is said there), written once by record_asset_addresses.
#define AFTERGLOW_ASSET_ADDRESS(name, offset, size) extern uint8_t* name;
AFTERGLOW_ASSETS(AFTERGLOW_ASSET_ADDRESS)
#undef AFTERGLOW_ASSET_ADDRESS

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
