// How the art reads on screen: reads the frames and the frame log of a
// headless run (`afterglow --headless --frames DIR --frame-log LOG`) and
// prints, order by order, how much of the screen is white, how bright it is
// how much of it is in colours its scenes do not draw, and how often the
// whole screen flashes; then replays the emboss scene at the ticks of its
// frames and prints how its relief is shaded; `--palette` prints how the
// show palette's banks rise and keep their mixes. Luminance is relative
// luminance, 0..1: the shown colours in linear light, Rec. 709 weights.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "effects/effects.h"
#include "platform/dac_colours.h"
#include "render3d/render3d.h"
#include "show/show.h"
#include "viewers/palette_figures.h"
#include "viewers/show_renderers.h"

namespace {

constexpr int screen_pixels = picture_width * picture_height;
// Relative luminance above which a pixel counts as white: what a luma of
// 0.92 is in linear light.
constexpr double white_luminance = 0.83;

struct LoggedFrame {
    double ms;
    int order, row;
    uint32_t ticks;
};

std::vector<LoggedFrame> read_frame_log(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<LoggedFrame> frames;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        unsigned index, position;
        LoggedFrame f;
        fields >> index >> f.ms >> std::hex >> position >> std::dec >> f.ticks;
        if (!fields) throw std::runtime_error("unreadable line in " + path + ": " + line);
        f.order = static_cast<int>(position >> 8);
        f.row = static_cast<int>(position & 0xFF);
        frames.push_back(f);
    }
    return frames;
}

// The 8-bit RGB of every pixel of one frame PNG.
std::vector<uint8_t> read_rgb(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
    image.format = PNG_FORMAT_RGB;
    if (image.width != picture_width || image.height != picture_height) {
        png_image_free(&image);
        throw std::runtime_error(path + " is not 320 x 200");
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path);
    return rgb;
}

uint32_t packed(const uint8_t* rgb) { return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]; }

// Which banks of the show palette hold each shown colour (a bit per bank).
std::map<uint32_t, uint8_t> banks_of_colours()
{
    Bytes palette = make_show_palette();
    std::map<uint32_t, uint8_t> banks;
    for (int e = 0; e < 256; ++e) {
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = dac_to_8bit(palette[3 * e + c]);
        banks[packed(rgb)] |= static_cast<uint8_t>(1 << (e / 32));
    }
    return banks;
}

// The banks each main order's scenes draw in: the tunnel, the line art,
// the pictures, the emboss relief and the polygon inset in bank 0; the
// emblem and the full-screen polygon in fire; the static drawing in rose;
// the backdrop's fire, rose, azure, teal and ice; the window in ice. A shown colour in none of them
// came from the motion blur's mixing.
uint8_t banks_drawn(int order)
{
    constexpr uint8_t backdrop = 1 << 0 | 1 << 1 | 1 << 2 | 1 << 3 | 1 << 5 | 1 << 6;
    switch (order) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8: return backdrop;
    case 5: return 1 << 0 | 1 << 1 | 1 << 2;
    case 6: return 1 << 0 | 1 << 2;
    case 9: return 1 << 0 | 1 << 1;
    case 10: return 1 << 0 | 1 << 6;
    default: return 1 << 0;
    }
}

// The frames at the start of an order in which the trails of what was shown
// before still fade; the first order fades from the fresh history, which
// the memory manager's test leaves at 0xAA.
constexpr size_t trail_frames = 16;
constexpr uint8_t fresh_history_bank = 1 << (0xAA / 32);

struct OrderFigures {
    int frames = 0, flashes = 0;
    double white = 0.0, luminance = 0.0;  // sums over the frames that are not flashes
    double brightest = 0.0;               // the highest mean luminance of one frame
    size_t brightest_frame = 0;           // and the frame that has it
    double strays = 0.0;                  // sum of each frame's share of stray colours
    double carried = 0.0;                 // and of the previous order's trails among them
};

std::string order_label(int order) { return order >= 11 ? "finale" : std::to_string(order); }

void print_screen_figures(const std::string& dir, const std::vector<LoggedFrame>& log)
{
    const std::map<uint32_t, uint8_t> colour_banks = banks_of_colours();
    std::map<uint32_t, double> luminance_of;
    std::map<std::string, OrderFigures> orders;
    std::vector<std::string> sequence;
    std::vector<double> flash_onsets;
    bool was_flash = false;
    size_t order_start = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06zu.png", i);
        std::vector<uint8_t> rgb = read_rgb(dir + name);
        int white = 0, strays = 0, carried = 0;
        double sum = 0.0;
        const bool main_part = log[i].order < 11;
        const uint8_t drawn = banks_drawn(log[i].order);
        // An order's first frames still show the trails of the order before
        // it fading in their own banks.
        while (log[order_start].order != log[i].order) ++order_start;
        uint8_t before = 0;
        if (i - order_start < trail_frames)
            before = order_start == 0 ? fresh_history_bank : banks_drawn(log[order_start - 1].order);
        for (int p = 0; p < screen_pixels; ++p) {
            const uint8_t* c = &rgb[3 * p];
            auto known = luminance_of.find(packed(c));
            if (known == luminance_of.end()) {
                // The frame's 8-bit colours stand for DAC levels; the level
                // back from 8 bits is the one that widens to them.
                uint8_t level[3];
                for (int k = 0; k < 3; ++k) level[k] = static_cast<uint8_t>((c[k] * 63 + 127) / 255);
                known = luminance_of.emplace(packed(c), relative_luminance(level[0], level[1], level[2])).first;
            }
            double y = known->second;
            white += y > white_luminance;
            sum += y;
            if (main_part) {
                auto banks = colour_banks.find(packed(c));
                bool stray = banks != colour_banks.end() && (banks->second & drawn) == 0;
                strays += stray;
                carried += stray && (banks->second & before) != 0;
            }
        }
        std::string label = order_label(log[i].order);
        if (orders.find(label) == orders.end()) sequence.push_back(label);
        OrderFigures& o = orders[label];
        ++o.frames;
        if (sum / screen_pixels > o.brightest) {
            o.brightest = sum / screen_pixels;
            o.brightest_frame = i;
        }
        o.strays += double(strays) / screen_pixels;
        o.carried += double(carried) / screen_pixels;
        bool flash = 2 * white > screen_pixels;
        if (flash) {
            ++o.flashes;
            if (!was_flash) flash_onsets.push_back(log[i].ms);
        } else {
            o.white += double(white) / screen_pixels;
            o.luminance += sum / screen_pixels;
        }
        was_flash = flash;
    }
    std::printf(
        "order  frames  flashes  white %%  mean luminance  brightest frame (index)  stray colours %%"
        "  of them trails from before %%\n");
    for (const std::string& label : sequence) {
        const OrderFigures& o = orders[label];
        int shown = o.frames - o.flashes;
        std::printf("%6s  %6d  %7d  %7.1f  %14.3f  %15.3f (%5zu)", label.c_str(), o.frames, o.flashes,
                    shown ? 100.0 * o.white / shown : 0.0, shown ? o.luminance / shown : 0.0, o.brightest,
                    o.brightest_frame);
        if (label == "finale") std::printf("  %15s  %28s\n", "-", "-");
        else std::printf("  %15.2f  %28.2f\n", 100.0 * o.strays / o.frames, 100.0 * o.carried / o.frames);
    }
    size_t most = 0;
    for (size_t a = 0, b = 0; b < flash_onsets.size(); ++b) {
        while (flash_onsets[b] - flash_onsets[a] >= 1000.0) ++a;
        most = std::max(most, b - a + 1);
    }
    std::printf("full-screen flashes: %zu, at most %zu in any second\n", flash_onsets.size(), most);
}

// The emboss scene at the tick of every frame of the orders that show it:
// cloud_b turned as the tick turns it, pulsed, drawn and embossed.
void print_emboss_figures(const std::vector<LoggedFrame>& log)
{
    Bytes blob;
    set_up_show_renderers(blob);
    std::vector<uint64_t> histogram(256, 0);
    uint64_t pixels = 0;
    for (const LoggedFrame& f : log) {
        if (f.order != 1 && f.order != 4 && f.order != 5 && f.order != 6) continue;
        tick_count = f.ticks;
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, first_angle), static_cast<int16_t>(f.ticks));
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, second_angle), static_cast<int16_t>(8 * f.ticks));
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, third_angle), static_cast<int16_t>(f.ticks));
        set_object_field<float>(cloud_b, offsetof(Object3D, position_z), cloud_distance);
        std::memset(frame, 0, screen_pixels);
        draw_emboss_cloud_scene();
        for (int i = 0; i < screen_pixels; ++i) ++histogram[frame[i]];
        pixels += screen_pixels;
    }
    uint64_t lit = pixels - histogram[0], seen = 0;
    int median = 0;
    for (int v = 1; v < 256; ++v) {
        seen += histogram[v];
        if (2 * seen >= lit) {
            median = v;
            break;
        }
    }
    std::printf("emboss relief: %.1f %% of the screen lit, lit median %d; share of lit pixels by value:\n",
                pixels ? 100.0 * lit / pixels : 0.0, median);
    uint64_t spilled = 0, largest = 0;
    int shades = 0;
    for (int v = 1; v < 256; ++v) {
        if (v >= 32) spilled += histogram[v];
        largest = std::max(largest, histogram[v]);
        shades += 20 * histogram[v] > lit;
    }
    std::printf("  largest share of one value %.1f %%, values above 5 %%: %d, beyond bank 0 (32 and up): %.2f %%\n",
                lit ? 100.0 * largest / lit : 0.0, shades, lit ? 100.0 * spilled / lit : 0.0);
    for (int v = 4; v < 128; v += 4) {
        if (histogram[v]) std::printf("  %3d: %5.1f %%\n", v, 100.0 * histogram[v] / lit);
    }
}

// Each bank of the show's palette: how steadily it brightens and how many
// of its motion-blur mixes stay in it.
void print_palette_figures()
{
    Bytes palette = make_show_palette();
    std::vector<uint8_t> table(table_size);
    uint8_t* kept = blend_table;
    blend_table = table.data();
    build_blend_table(palette.data());
    blend_table = kept;
    std::printf("bank  least rise  mixes at home  luminance of entries 1, 4, 8, 16, 24, 30\n");
    for (int bank = 0; bank < 8; ++bank) {
        BankFigures f = bank_figures(palette.data(), table.data(), bank);
        std::printf("%4d  %10.3f  %12.1f %%", bank, f.least_rise, 100.0 * f.mixes_at_home);
        for (int e : {1, 4, 8, 16, 24, 30}) {
            const uint8_t* c = &palette[3 * (bank * 32 + e)];
            std::printf("  %.3f", relative_luminance(c[0], c[1], c[2]));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--palette") {
        print_palette_figures();
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--relief") {
        print_emboss_figures(read_frame_log(argv[2]));
        return 0;
    }
    if (argc != 3) {
        std::fputs("usage: art_measure FRAMES_DIR FRAME_LOG\n", stderr);
        return 2;
    }
    try {
        std::vector<LoggedFrame> log = read_frame_log(argv[2]);
        print_screen_figures(argv[1], log);
        print_emboss_figures(log);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_measure: %s\n", e.what());
        return 1;
    }
}
