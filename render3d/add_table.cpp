// The saturating addition table of the glow sprites: entry (a * 256 + b)
// holds min(a + b, 31). Writes add_table, placed by place_table_block.
#include "assets/assets.h"
#include "render3d/render3d.h"
#include "runtime/runtime.h"

void build_add_table()
{
    // The entry's index is taken from the low 16 bits of its own address,
    // exactly as the sprite renderer forms it.
    uint8_t* table = add_table;
    for (uint32_t i = 0; i < table_size; ++i) {
        uint32_t index = offset_of(table + i) & 0xFFFFu;
        uint32_t sum = (index >> 8) + (index & 0xFFu);
        table[i] = static_cast<uint8_t>(sum < 31 ? sum : 31);
    }
}
