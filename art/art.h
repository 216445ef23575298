// The show's artwork as code: one maker per asset of the blob, the record
// writers they share, and the maker of the whole blob. Every maker is a pure
// function of this folder's sources: the same code gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_list.h"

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

// Line drawing in screen coordinates (y down, angles in degrees clockwise
// from the +x axis), every end rounded to whole coordinates.
void add_segment(std::vector<ArtLine>& lines, double x1, double y1, double x2, double y2);
// An elliptical arc round (cx, cy) from angle `from` to `to` in `segments`
// straight pieces.
void add_arc(std::vector<ArtLine>& lines, double cx, double cy, double rx, double ry, double from, double to,
             int segments);
// A ray at `angle` from radius r1 to radius r2.
void add_ray(std::vector<ArtLine>& lines, double cx, double cy, double r1, double r2, double angle);
// The outline of a star of `points` tips (2 lines each), the first tip at
// `angle`.
void add_star(std::vector<ArtLine>& lines, double cx, double cy, double outer, double inner, int points, double angle);
// A four-line sparkle: a cross and a smaller diagonal cross.
void add_sparkle(std::vector<ArtLine>& lines, double cx, double cy, double size);

// ---- Palettes ------------------------------------------------------------------

// A colour on a ramp: its place t (0 first entry, 1 last) and its red, green
// and blue as 0..1.
struct RampKey {
    double t, r, g, b;
};

// Entries first..first + count - 1 of a 768-byte palette, interpolated
// linearly between the keys (sorted by t, the first at 0, the last at 1).
void write_ramp(Bytes& palette, int first, int count, const std::vector<RampKey>& keys);

// The keys of the show palette's fire bank, which the finale's band
// shares: its lifted clouds burn as the fire of the show does.
std::vector<RampKey> fire_ramp_keys();

// ---- Pictures ------------------------------------------------------------------

constexpr int picture_width = 320;
constexpr int picture_height = 200;

// One stroke of the type face in picture coordinates (y down): a line from
// (x1, y1) to (x2, y2), or an arc round the centre (x1, y1) of `radius` from
// `start` degrees through `sweep` degrees (angles measured as atan2 of
// picture y over picture x). Inked out to half_width either side of its
// centre line, with round ends.
struct Stroke {
    bool arc;
    double x1, y1, x2, y2;
    double radius, start, sweep;
    double half_width;
};

// Lays `text` in the type face, centred on centre_x, its baseline on row
// `baseline`, letters x_height pixels high and strokes 2 * half_width wide;
// `tracking` widens (or, negative, narrows) every gap between letters by
// that many x-heights. Characters the face lacks are skipped.
std::vector<Stroke> lay_text(const std::string& text, double centre_x, double baseline, double x_height,
                             double half_width, double tracking = 0.0);
// Width in pixels of the ink of `text` so laid.
double text_advance(const std::string& text, double x_height, double half_width, double tracking = 0.0);

// What one pixel sees of the nearest stroke: `edge` is its distance from
// the ink's edge (negative inside), `depth` its distance from the centre
// line as a fraction of the half width (0 on the line, 1 at the edge and
// beyond), (nx, ny) the unit direction from the centre line to the pixel.
struct StrokeSample {
    double edge = 1e9;
    double depth = 1.0;
    double nx = 0.0, ny = 0.0;
    // Ink coverage 0..1 of the pixel, anti-aliased over one pixel.
    double coverage() const;
};

struct StrokeField {
    std::vector<StrokeSample> sample = std::vector<StrokeSample>(picture_width * picture_height);
    StrokeSample& at(int x, int y) { return sample[y * picture_width + x]; }
    const StrokeSample& at(int x, int y) const { return sample[y * picture_width + x]; }
};

// Measures every pixel within `reach` pixels of a stroke's ink.
StrokeField measure_strokes(const std::vector<Stroke>& strokes, double reach);

// One line of a text picture.
struct TextLine {
    const char* text;
    double centre_x;
    double baseline;
    double x_height;
    double weight;  // stroke width as a fraction of the x-height
};

// All the lines' strokes.
std::vector<Stroke> lay_lines(const std::vector<TextLine>& lines);

// How a text picture turns ink into bank-0 brightness 0..31.
struct TextStyle {
    int top_level;      // brightness of ink at the top of the text
    int bottom_level;   // brightness of ink at the bottom of the text
    int halo_level;     // brightness of the dark halo round the letters, 0 for none
    double halo_reach;  // how far the halo reaches beyond the ink, in pixels
};

// Letters shaded from top_level down to bottom_level, edges anti-aliased,
// a dim halo round them; values 0..31, background 0.
Bytes make_text_picture(const std::vector<TextLine>& lines, const TextStyle& style);

// A picture for the inverted overlay, which draws 31 minus each value and
// lets the scene through where the value is 31: every value v becomes
// 31 - v, so what `picture` would show laid plainly, light letters and
// their dark halo over the scene, is what the inverted overlay shows.
Bytes for_inverted_overlay(Bytes picture);

// ---- Assets, in blob order -------------------------------------------------------

// One maker per asset of the list, make_<name>: the tune's lives in
// art/tune/, every other one in art/<name>.cpp.
#define AFTERGLOW_ASSET_MAKER(name, offset, size) Bytes make_##name();
AFTERGLOW_ASSETS(AFTERGLOW_ASSET_MAKER)
#undef AFTERGLOW_ASSET_MAKER

// The whole 1,066,558-byte blob, every asset at its catalogue offset.
// Throws std::logic_error if a maker returns the wrong size.
Bytes make_asset_blob();
