// How the art reads on screen: reads the frames and the frame log of a
// headless run (`afterglow --headless --frames DIR --frame-log LOG`) and
// prints, order by order, how much of the screen is white, how bright it is
// and how often the whole screen flashes; then replays the emboss scene at
// the ticks of its frames and prints how bright its relief is.
// Luminance is Rec. 709 luma of the shown 8-bit colours, 0..1.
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

#include "art/show_renderers.h"
#include "assets/assets.h"
#include "effects/effects.h"
#include "render3d/render3d.h"
#include "show/show.h"

namespace {

// Two reports come from one frame log. The screen report pairs entry i of the log with the i-th
// PNG and gathers figures from the decoded pixels; the emboss report opens no image, but uses each
// entry's order and ticks to set the renderer's shared state (tick_count, cloud_b, frame) and draw
// the scene again. That replay needs set_up_show_renderers to have run first.
constexpr int screen_pixels = picture_width * picture_height;
// For greys the limit falls between 234 (0.9176, not white) and 235 (0.9216, white).
constexpr double white_luminance = 0.92;

struct LoggedFrame {
    double ms;
    int order, row;
    uint32_t ticks;
};

// Throws on the first line that does not hold all four fields, a blank one included, so a damaged
// log never yields a shortened list.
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
        // The position is in hexadecimal, order in the high byte and row in the low: 0b20 is order
        // 11, row 32. The stream must go back to decimal before the ticks are read. The index is
        // parsed but not kept, since frames are known by their place in the log.
        fields >> index >> f.ms >> std::hex >> position >> std::dec >> f.ticks;
        if (!fields) throw std::runtime_error("unreadable line in " + path + ": " + line);
        f.order = static_cast<int>(position >> 8);
        f.row = static_cast<int>(position & 0xFF);
        frames.push_back(f);
    }
    return frames;
}

// The luma of every pixel of one frame PNG.
std::vector<float> read_luminance(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // This call reads only the header; the format must be set between it and the finishing call,
    // which converts the pixels to it.
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
    image.format = PNG_FORMAT_RGB;
    if (image.width != picture_width || image.height != picture_height) {
        // Only this early exit has to free the image, because png_image_finish_read releases it
        // whether or not it succeeds.
        png_image_free(&image);
        throw std::runtime_error(path + " is not 320 x 200");
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path);
    std::vector<float> y(screen_pixels);
    for (int i = 0; i < screen_pixels; ++i) {
        // The weights add up to 1, so full white gives 1.0 and full red alone 0.2126.
        y[i] = static_cast<float>((0.2126 * rgb[3 * i] + 0.7152 * rgb[3 * i + 1] + 0.0722 * rgb[3 * i + 2]) / 255.0);
    }
    return y;
}

struct OrderFigures {
    int frames = 0, flashes = 0;
    double white = 0.0, luminance = 0.0;  // sums over the frames that are not flashes
};

// Orders from 11 up share one label, and so one row of figures.
std::string order_label(int order) { return order >= 11 ? "finale" : std::to_string(order); }

void print_screen_figures(const std::string& dir, const std::vector<LoggedFrame>& log)
{
    std::map<std::string, OrderFigures> orders;
    std::vector<std::string> sequence;
    std::vector<double> flash_onsets;
    bool was_flash = false;
    double glow_luminance = 0.0;
    int glow_frames = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06zu.png", i);
        std::vector<float> y = read_luminance(dir + name);
        int white = 0;
        double sum = 0.0;
        for (float v : y) {
            white += v > white_luminance;
            sum += v;
        }
        std::string label = order_label(log[i].order);
        // The map sorts its labels as text, with "10" before "2", so the order of first appearance
        // is kept apart for printing.
        if (orders.find(label) == orders.end()) sequence.push_back(label);
        OrderFigures& o = orders[label];
        ++o.frames;
        // A flash is a frame with more than half its pixels white, that is over 32,000 of 64,000.
        // It is left out of the averages, which would otherwise be pulled up by it.
        bool flash = 2 * white > screen_pixels;
        if (flash) {
            ++o.flashes;
            // Only the first frame of an unbroken run of flash frames records an onset, so a flash
            // held over several frames counts once.
            if (!was_flash) flash_onsets.push_back(log[i].ms);
        } else {
            o.white += double(white) / screen_pixels;
            o.luminance += sum / screen_pixels;
            if (log[i].order == 1 || log[i].order == 2 || log[i].order == 3 || log[i].order == 7 || log[i].order == 8) {
                glow_luminance += sum / screen_pixels;
                ++glow_frames;
            }
        }
        was_flash = flash;
    }
    std::printf("order  frames  flashes  white %%  mean luminance\n");
    for (const std::string& label : sequence) {
        const OrderFigures& o = orders[label];
        // The sums leave out flashes, so they are divided by the remaining frames; an order made
        // up of flashes alone prints zeros.
        int shown = o.frames - o.flashes;
        std::printf("%6s  %6d  %7d  %7.1f  %14.3f\n", label.c_str(), o.frames, o.flashes,
                    shown ? 100.0 * o.white / shown : 0.0, shown ? o.luminance / shown : 0.0);
    }
    size_t most = 0;
    // A window slides over the onsets, which must be in rising time: a moves up until the window
    // spans less than 1000 ms. Onsets at 0, 400, 900 and 1000 give at most 3, since the one at 0
    // drops out when 1000 enters.
    for (size_t a = 0, b = 0; b < flash_onsets.size(); ++b) {
        while (flash_onsets[b] - flash_onsets[a] >= 1000.0) ++a;
        most = std::max(most, b - a + 1);
    }
    std::printf("glow scenes (orders 1-3, 7, 8): mean luminance %.3f\n",
                glow_frames ? glow_luminance / glow_frames : 0.0);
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
        // The cast keeps the low 16 bits, so the angle wraps: at tick 5000, 40000 is stored as
        // -25536, and at tick 8192 it is back at 0.
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, second_angle), static_cast<int16_t>(8 * f.ticks));
        set_object_field<int16_t>(cloud_b, offsetof(Object3D, third_angle), static_cast<int16_t>(f.ticks));
        set_object_field<float>(cloud_b, offsetof(Object3D, position_z), cloud_distance);
        // Each replay starts from an empty frame, so that no pixel of the tick before is counted
        // again.
        std::memset(frame, 0, screen_pixels);
        draw_emboss_cloud_scene();
        for (int i = 0; i < screen_pixels; ++i) ++histogram[frame[i]];
        pixels += screen_pixels;
    }
    // Value 0 counts as unlit; the median is the smallest value at which the running count reaches
    // half the lit pixels.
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
    for (int v = 4; v < 128; v += 4) {
        // Skipping empty values also keeps the division sound, as a value with pixels means lit is
        // not zero.
        if (histogram[v]) std::printf("  %3d: %5.1f %%\n", v, 100.0 * histogram[v] / lit);
    }
}

}  // namespace

// Returns 2 for wrong usage and 1 for a failure in reading or drawing; figures printed before a
// failure stay on the output.
int main(int argc, char** argv)
{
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
