// The show's artwork as code: one maker per asset of the blob, the record
// writers they share, and the maker of the whole blob. Every maker is a pure
// function of this folder's sources: the same code gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// ---- Record writers -----------------------------------------------------------

struct ArtPoint {
    int32_t x, y, z;
};

struct ArtTriangle {
    uint16_t a, b, c;  // vertex indices; seen from the front when A, B, C run anticlockwise
};

struct ArtLine {
    int32_t x1, y1, x2, y2;
};

// An Object3D of glow vertices only: zero position and angles, every output
// field zero, every sprite size `sprite_size`, no records behind the
// vertices.
Bytes write_cloud_object(const std::vector<ArtPoint>& vertices, int16_t sprite_size);

// An Object3D with Edge3D records (two plain vertex indices each) behind the
// vertices.
Bytes write_edge_object(const std::vector<ArtPoint>& vertices, int16_t sprite_size,
                        const std::vector<std::pair<uint16_t, uint16_t>>& edges);

// An Object3D with Face3D records: vertex references are index * 8, the
// normal is the unit cross product (B - A) x (C - A) times 255 with each
// component rounded toward zero, (0, 0, 0) for a face on one line.
Bytes write_poly_object(const std::vector<ArtPoint>& vertices, const std::vector<ArtTriangle>& faces,
                        int16_t sprite_size);

// The face normal exactly as the Face3D record stores it.
void face_normal(const ArtPoint& a, const ArtPoint& b, const ArtPoint& c, int16_t normal[3]);

// A LineShape: the count, then x1, y1, x2, y2 of each line.
Bytes write_line_shape(const std::vector<ArtLine>& lines);

// ---- Pictures ------------------------------------------------------------------

constexpr int picture_width = 320;
constexpr int picture_height = 200;

// Coverage 0..1 per pixel of a 320 x 200 picture, drawn with 4 x 4 samples
// per pixel.
struct Coverage {
    std::vector<float> value = std::vector<float>(picture_width * picture_height, 0.0f);
    float& at(int x, int y) { return value[y * picture_width + x]; }
    float at(int x, int y) const { return value[y * picture_width + x]; }
};

// Lays `text` in the 5 x 7 dot font, centred on column `centre_x`, its top
// at row `top`, each font dot a rounded square of `cell` pixels.
void draw_text(Coverage& coverage, const std::string& text, int centre_x, int top, int cell);
// Width in pixels of `text` at `cell`.
int text_width(const std::string& text, int cell);

// How a text picture turns coverage into bank-0 brightness 0..31.
struct TextStyle {
    int top_level;      // brightness at the top of a letter
    int bottom_level;   // brightness at the bottom of the picture's letters
    int shadow_level;   // brightness of the soft rim around the letters, 0 for none
};

// Letters shaded from top_level down to bottom_level (full coverage), edges
// blended down, and a dim rim; values 0..31, background 0.
Bytes shade_text_picture(const Coverage& coverage, const TextStyle& style);

// One line of a text picture: centred on centre_x, its top at row top.
struct TextLine {
    const char* text;
    int centre_x;
    int top;
    int cell;
};

// Lays the lines and shades them.
Bytes make_text_picture(const std::vector<TextLine>& lines, const TextStyle& style);

// ---- Assets, in blob order -------------------------------------------------------

Bytes make_cloud_a();
Bytes make_backdrop_picture();
Bytes make_glow_image();
Bytes make_show_palette();
Bytes make_shape_spare_1();
Bytes make_shape_spare_2();
Bytes make_shape_a();
Bytes make_shape_b();
Bytes make_cloud_b();
Bytes make_slogan_picture_1();
Bytes make_credit_picture_1();
Bytes make_credit_picture_2();
Bytes make_logo_picture();
Bytes make_finale_palette();
Bytes make_slogan_picture_2();
Bytes make_slogan_picture_3();
Bytes make_greetings_picture();
Bytes make_slogan_picture_4();
Bytes make_cloud_c();
Bytes make_cloud_d();
Bytes make_poly_object();
Bytes make_overlay_image();

// The whole 1,066,558-byte blob, every asset at its catalogue offset.
// Throws std::logic_error if a maker returns the wrong size.
Bytes make_asset_blob();
