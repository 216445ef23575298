// 3D rendering: sine table, object records and transform, glow sprites,
// polygon objects and their rasterizer. Everything other folders may call.
#pragma once

#include <cstdint>

// Fills all 65,536 entries of add_table (placed in table_block) with the
// saturating sum min(a + b, 31) of its index bytes a (high) and b (low).
void build_add_table();
