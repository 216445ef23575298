// The table block: one heap block holding four 64 KB tables, each at an
// address whose offset from program_base has its low 16 bits zero, and the
// copies of the two images that live there. Writes table_block and the four
// table addresses; copy_table_images reads glow_image and overlay_image.
#include <cstring>

#include "assets/assets.h"
#include "runtime/runtime.h"

uint8_t* table_block = nullptr;
uint8_t* glow_texture = nullptr;
uint8_t* blend_table = nullptr;
uint8_t* add_table = nullptr;
uint8_t* overlay_texture = nullptr;

uint8_t* align_to_table(uint8_t* start)
{
    uint32_t offset = offset_of(start);
    uint32_t aligned = (offset + 0xFFFFu) & ~0xFFFFu;
    return start + (aligned - offset);
}

void place_table_block()
{
    // A block starts at most 65,520 bytes before an aligned address, and
    // 65,520 + 4 * 65,536 fits in the block with room to spare.
    table_block = mem_alloc(table_block_size);
    uint8_t* first = align_to_table(table_block);
    glow_texture = first;
    blend_table = first + table_size;
    add_table = first + 2 * table_size;
    overlay_texture = first + 3 * table_size;
}

void copy_table_images()
{
    std::memcpy(glow_texture, glow_image, table_size);
    std::memcpy(overlay_texture, overlay_image, table_size);
}
