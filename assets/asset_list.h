// The one list of the blob's assets, in blob order: X(name, offset, size)
// for each, with what it holds. The catalogue's constants and table, the
// asset addresses, the artwork's makers and the blob they form are all made
// from it, so a new asset is added here and in the file that makes it.
#pragma once

// clang-format off
#define AFTERGLOW_ASSETS(X)                                                                     \
    X(tune,              0x00000, 199516) /* MOD module, 8 channels, 14 orders */               \
    X(cloud_a,           0x30B5C,  42042) /* Object3D, 1,313 vertices */                        \
    X(backdrop_picture,  0x3AF96,  64000) /* Picture of bank values 0, 32, ..., 224 */          \
    X(glow_image,        0x4A996,  65536) /* Texture256, radial light 0..31 */                  \
    X(show_palette,      0x5A996,    768) /* Palette, 8 banks of 32 entries */                  \
    X(shape_spare_1,     0x5AC96,    692) /* LineShape, 43 lines, never drawn */                \
    X(shape_spare_2,     0x5AF4A,    740) /* LineShape, 46 lines, never drawn */                \
    X(shape_a,           0x5B22E,   1092) /* LineShape, 68 lines */                             \
    X(shape_b,           0x5B672,   3108) /* LineShape, 194 lines */                            \
    X(cloud_b,           0x5C296,   8346) /* Object3D, 16 x 16 grid and 32 Edge3D records */    \
    X(slogan_picture_1,  0x5E330,  64000) /* Picture, values 0..31 */                           \
    X(credit_picture_1,  0x6DD30,  64000) /* Picture, values 0..31 */                           \
    X(credit_picture_2,  0x7D730,  64000) /* Picture, values 0..31 */                           \
    X(logo_picture,      0x8D130,  64000) /* Picture, values 0..110 of finale_palette */        \
    X(finale_palette,    0x9CB30,    768) /* Palette: logo colours, fire band 128..159, white */\
    X(slogan_picture_2,  0x9CE30,  64000) /* Picture, values 0..31 */                           \
    X(slogan_picture_3,  0xAC830,  64000) /* Picture, values 0..31 */                           \
    X(greetings_picture, 0xBC230,  64000) /* Picture, values 0..31 */                           \
    X(slogan_picture_4,  0xCBC30,  64000) /* Picture, values 0..31 */                           \
    X(cloud_c,           0xDB630,  13690) /* Object3D, 427 vertices */                          \
    X(cloud_d,           0xDEBAA,  31162) /* Object3D, 973 vertices */                          \
    X(poly_object,       0xE6564,  57562) /* Object3D, 921 vertices, 1,754 Face3D records */    \
    X(overlay_image,     0xF463E,  65536) /* Texture256, drawing in the corner u < 92, v < 92 */
// clang-format on
