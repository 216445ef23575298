// The static line drawing: a cut gem with its facets, light rays and
// sparkles inside four frame corners, 54 lines in screen coordinates. Read
// by the static shape pair of the line art.
#include "assets/assets.h"

// clang-format off
const int32_t shape_static[1 + 4 * shape_static_lines] = {
    shape_static_lines,
    // frame corners
    14, 17, 44, 17,
    14, 17, 14, 47,
    311, 17, 281, 17,
    311, 17, 311, 47,
    14, 189, 44, 189,
    14, 189, 14, 159,
    311, 189, 281, 189,
    311, 189, 311, 159,
    // girdle, table and crown outline
    44, 78, 276, 78,
    112, 36, 208, 36,
    44, 78, 112, 36,
    276, 78, 208, 36,
    // crown facets
    136, 36, 102, 78,
    160, 36, 160, 78,
    184, 36, 218, 78,
    73, 78, 112, 36,
    73, 78, 136, 36,
    131, 78, 136, 36,
    131, 78, 160, 36,
    189, 78, 160, 36,
    189, 78, 184, 36,
    247, 78, 184, 36,
    247, 78, 208, 36,
    // pavilion, down to the culet
    44, 78, 160, 176,
    73, 78, 160, 176,
    102, 78, 160, 176,
    131, 78, 160, 176,
    160, 78, 160, 176,
    189, 78, 160, 176,
    218, 78, 160, 176,
    247, 78, 160, 176,
    276, 78, 160, 176,
    // sparkles
    48, 40, 76, 40,
    62, 26, 62, 54,
    53, 31, 71, 49,
    53, 49, 71, 31,
    246, 128, 278, 128,
    262, 112, 262, 144,
    252, 118, 272, 138,
    252, 138, 272, 118,
    72, 150, 96, 150,
    84, 138, 84, 162,
    76, 142, 92, 158,
    76, 158, 92, 142,
    // rays above the table
    124, 30, 116, 20,
    142, 28, 138, 19,
    160, 27, 160, 18,
    178, 28, 182, 19,
    196, 30, 204, 20,
    // small sparkles and the ground line
    229, 34, 243, 34,
    236, 27, 236, 41,
    34, 112, 46, 112,
    40, 106, 40, 118,
    120, 186, 200, 186,
};
// clang-format on
