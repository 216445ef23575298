// The artwork preview: writes every picture with its palette, every line
// shape drawn by the show's line drawer at scale 1, both palettes as swatch
// sheets, the two textures, and renders of each cloud and of the solid
// object by the show's own renderers, as 320 x 200 PNG files into a folder.
// Reads only the artwork code; writes the files it names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "art/art.h"
#include "assets/assets.h"
#include "capture/png_writer.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "viewers/show_renderers.h"

namespace {

constexpr int screen_pixels = picture_width * picture_height;

std::string out_dir;
Bytes blob;

const uint8_t* asset_at(uint32_t offset) { return blob.data() + offset; }
uint8_t* object_at(uint32_t offset) { return blob.data() + offset; }

void write_sheet(const std::string& name, const uint8_t* pixels, const uint8_t* palette)
{
    std::string error;
    if (!write_indexed_png(out_dir + "/" + name + ".png", pixels, palette, error)) {
        throw std::runtime_error(error);
    }
}

void clear_frame() { std::memset(frame, 0, screen_pixels); }

void write_palettes()
{
    // 8 rows of 32 swatches of 10 x 25 pixels: row k holds entries 32k..32k+31.
    Bytes sheet(screen_pixels);
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x)
            sheet[y * picture_width + x] = static_cast<uint8_t>((y / 25) * 32 + x / 10);
    write_sheet("show_palette", sheet.data(), asset_at(show_palette_offset));
    write_sheet("finale_palette", sheet.data(), asset_at(finale_palette_offset));
}

struct PictureView {
    const char* name;
    uint32_t offset;
};

const PictureView text_pictures[] = {
    {"credit_picture_1", credit_picture_1_offset},   {"credit_picture_2", credit_picture_2_offset},
    {"slogan_picture_1", slogan_picture_1_offset},   {"slogan_picture_2", slogan_picture_2_offset},
    {"slogan_picture_3", slogan_picture_3_offset},   {"slogan_picture_4", slogan_picture_4_offset},
    {"greetings_picture", greetings_picture_offset},
};

void write_pictures()
{
    const uint8_t* palette = asset_at(show_palette_offset);
    Bytes sheet(screen_pixels);
    for (const PictureView& p : text_pictures) {
        write_sheet(p.name, asset_at(p.offset), palette);
        // Inverted, as the knock-out flashes lay it: white where the picture
        // is 0, a window (here a dim bank-3 ramp across the screen) where it
        // is 31.
        for (int i = 0; i < screen_pixels; ++i) {
            int v = (31 - asset_at(p.offset)[i]) & 0xFF;
            sheet[i] = v != 0 ? static_cast<uint8_t>(v) : static_cast<uint8_t>(96 + 8 + (i % picture_width) * 16 / 320);
        }
        write_sheet(std::string(p.name) + "_inverted", sheet.data(), palette);
    }
    write_sheet("logo_picture", asset_at(logo_picture_offset), asset_at(finale_palette_offset));
    // The backdrop holds bank bases, which are all black: show each bank at
    // a middle brightness.
    const uint8_t* backdrop = asset_at(backdrop_picture_offset);
    for (int i = 0; i < screen_pixels; ++i) sheet[i] = static_cast<uint8_t>(backdrop[i] + 18);
    write_sheet("backdrop_picture", sheet.data(), palette);
}

void write_textures()
{
    const uint8_t* palette = asset_at(show_palette_offset);
    Bytes sheet(screen_pixels, 0);
    // The glow texture at half size, and sprites of it at the sizes the
    // clouds reach, drawn by the glow renderer.
    const uint8_t* glow = asset_at(glow_image_offset);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) sheet[(y + 4) * picture_width + x + 4] = glow[(2 * y) * 256 + 2 * x];
    clear_frame();
    int x = 140;
    for (int size : {2, 4, 7, 12, 20, 30, 45}) {
        draw_glow_sprite(x, 10, size, size, frame, glow_texture);
        x += size + 4;
    }
    for (int i = 10 * picture_width; i < 60 * picture_width; ++i) sheet[i] = std::max(sheet[i], frame[i]);
    write_sheet("glow_image", sheet.data(), palette);

    // The emblem at 1:1 and at 2:1.
    std::fill(sheet.begin(), sheet.end(), 0);
    const uint8_t* overlay = asset_at(overlay_image_offset);
    for (int v = 0; v < 92; ++v)
        for (int u = 0; u < 92; ++u) {
            uint8_t t = overlay[v * 256 + u];
            sheet[(54 + v) * picture_width + 8 + u] = t;
            for (int k = 0; k < 4; ++k) sheet[(8 + 2 * v + k / 2) * picture_width + 120 + 2 * u + k % 2] = t;
        }
    write_sheet("overlay_image", sheet.data(), palette);
}

void write_line_shapes()
{
    struct Shape {
        const char* name;
        const uint8_t* record;
        uint8_t base;
    };
    const Shape shapes[] = {
        {"shape_a", asset_at(shape_a_offset), 16},
        {"shape_b", asset_at(shape_b_offset), 16},
        {"shape_static", reinterpret_cast<const uint8_t*>(shape_static), 75},
        {"shape_spare_1", asset_at(shape_spare_1_offset), 16},
        {"shape_spare_2", asset_at(shape_spare_2_offset), 16},
    };
    for (const Shape& s : shapes) {
        clear_frame();
        line_scale = 512;
        line_colour_base = s.base;
        draw_line_shape(s.record);
        write_sheet(s.name, frame, asset_at(show_palette_offset));
    }
}

void place(uint8_t* object, float x, float z, int16_t a1, int16_t a2, int16_t a3)
{
    set_object_field<float>(object, 0, x);
    set_object_field<float>(object, 8, z);
    set_object_field<int16_t>(object, 12, a1);
    set_object_field<int16_t>(object, 14, a2);
    set_object_field<int16_t>(object, 16, a3);
}

void set_sprite_sizes(uint8_t* object, int16_t size)
{
    int32_t count = object_field<int32_t>(object, 18);
    for (int32_t i = 0; i < count; ++i) set_object_field<int16_t>(vertex_record(object, i), 28, size);
}

void write_clouds()
{
    const uint8_t* palette = asset_at(show_palette_offset);
    // cloud_a as over the backdrop, at its middle sprite size.
    const int16_t turns[3][3] = {{0, 0, 0}, {300, 700, 100}, {900, 1500, 600}};
    for (int k = 0; k < 3; ++k) {
        uint8_t* a = object_at(cloud_a_offset);
        set_sprite_sizes(a, 34);
        place(a, 0.0f, 500.0f, turns[k][0], turns[k][1], turns[k][2]);
        clear_frame();
        draw_glow_object(a);
        const uint8_t* backdrop = asset_at(backdrop_picture_offset);
        for (int i = 0; i < screen_pixels; ++i) frame[i] = static_cast<uint8_t>(frame[i] + backdrop[i]);
        write_sheet("cloud_a_" + std::to_string(k), frame, palette);
    }
    // The finale's pair, lifted into the fire band as the logo scene does,
    // without the logo and the scroll.
    for (int k = 0; k < 3; ++k) {
        uint8_t* c = object_at(cloud_c_offset);
        uint8_t* d = object_at(cloud_d_offset);
        set_sprite_sizes(c, 20);
        set_sprite_sizes(d, 20);
        place(c, 50.0f, 420.0f, static_cast<int16_t>(500 * k), 0, 512);
        place(d, 50.0f, 420.0f, static_cast<int16_t>(700 * k), 0, 512);
        clear_frame();
        draw_glow_object(c);
        draw_glow_object(d);
        for (int i = 0; i < screen_pixels; ++i) frame[i] = static_cast<uint8_t>(frame[i] + 128);
        write_sheet("cloud_cd_" + std::to_string(k), frame, asset_at(finale_palette_offset));
        for (auto [object, name] : {std::pair{c, "cloud_c_"}, std::pair{d, "cloud_d_"}}) {
            clear_frame();
            draw_glow_object(object);
            for (int i = 0; i < screen_pixels; ++i) frame[i] = static_cast<uint8_t>(frame[i] + 128);
            write_sheet(name + std::to_string(k), frame, asset_at(finale_palette_offset));
        }
    }
    uint8_t* b = object_at(cloud_b_offset);
    set_sprite_sizes(b, 70);
    place(b, 0.0f, 500.0f, 200, 400, 100);
    clear_frame();
    draw_glow_object(b);
    write_sheet("cloud_b", frame, palette);
}

void write_poly_object()
{
    // Full screen in the fire ramp at three distances and tilts, and the
    // 160 x 100 rendering in ramp 0 as the inset crops it.
    const uint8_t* palette = asset_at(show_palette_offset);
    uint8_t* o = object_at(poly_object_offset);
    struct View {
        int32_t width, height;
        float z;
        int16_t a1, a3;
        uint8_t base;
    };
    const View views[] = {{320, 200, 2000.0f, 750, 550, 32},   {320, 200, 1500.0f, 0, 0, 32},
                          {320, 200, 1000.0f, -750, -300, 32}, {320, 200, 1500.0f, -400, 200, 32},
                          {160, 100, 1500.0f, 300, -200, 0},   {160, 100, 1000.0f, 750, 550, 0}};
    int k = 0;
    for (const View& v : views) {
        view_width = v.width;
        view_height = v.height;
        for (int i = 0; i < 64000; ++i) zbuffer[i] = 0x4E200000;
        std::memset(small_frame, 0, 64000);
        place(o, 0.0f, v.z, v.a1, 0, v.a3);
        draw_poly_object(o);
        clear_frame();
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                uint8_t c = small_frame[y * v.width + x];
                if (c != 0) frame[y * picture_width + x] = static_cast<uint8_t>(c + v.base);
            }
        write_sheet("poly_object_" + std::to_string(k++), frame, palette);
    }
    view_width = 320;
    view_height = 200;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: art_preview DIR\n", stderr);
        return 2;
    }
    try {
        out_dir = argv[1];
        std::filesystem::create_directories(out_dir);
        set_up_show_renderers(blob);
        write_palettes();
        write_pictures();
        write_textures();
        write_line_shapes();
        write_clouds();
        write_poly_object();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_preview: %s\n", e.what());
        return 1;
    }
}
