// The flash analysis. Each 2 x 2 block follows the extremes of its
// relative luminance (and of its saturated red): a transition is a rise or
// fall by the threshold from the last extreme, the darker state below 0.8
// for luminance. A flash area makes a transition when a quarter of its
// blocks made one of the same direction within the last three frames and
// at least twice as many as made the opposite one; an area's transitions
// alternate in direction, as a block's do. Reads the frames; writes the
// figures it keeps.
#include "viewers/flash_analysis.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

#include "platform/dac_colours.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int block_columns = width / 2;
constexpr int block_rows = height / 2;
constexpr int blocks = block_columns * block_rows;

// A 10-degree field of view at the usual distance from a 1024 x 768 view
// is 341 x 256 of its pixels: 107 x 67 of the screen's. An area holds the
// blocks whose top-left pixel lies in it, 54 x 34 of them, and stands at
// every fourth pixel.
constexpr int area_width = 107;
constexpr int area_height = 67;
constexpr int area_step = 4;
constexpr int area_block_columns = (area_width + 1) / 2;
constexpr int area_block_rows = (area_height + 1) / 2;
constexpr int area_blocks = area_block_columns * area_block_rows;
constexpr int area_columns = (width - area_width) / area_step + 1;
constexpr int area_rows = (height - area_height) / area_step + 1;
constexpr int areas = area_columns * area_rows;

constexpr int window_frames = 3;
constexpr double second_ms = 1000.0;

// Luminance moves by a tenth with the darker state below 0.8; the red
// value (0 to 320) by 20, at any brightness.
struct Measure {
    double threshold;
    double darker_below;
};
constexpr Measure measures[2] = {{0.1, 0.8}, {20.0, HUGE_VAL}};

// Where a block's value last turned, and which way it went then.
struct Follow {
    int direction = 0;  // +1 after a rise, -1 after a fall, 0 before either
    double low = 0, high = 0;
    bool started = false;
};

// +1, -1 or 0: the transition the block makes with the value `v`.
int follow(Follow& f, double v, const Measure& m)
{
    if (!f.started) {
        f.started = true;
        f.low = f.high = v;
        return 0;
    }
    if (f.direction >= 0) f.high = std::max(f.high, v);
    if (f.direction <= 0) f.low = std::min(f.low, v);
    if (f.direction <= 0 && v - f.low >= m.threshold && f.low < m.darker_below) {
        f.direction = 1;
        f.high = v;
        return 1;
    }
    if (f.direction >= 0 && f.high - v >= m.threshold && v < m.darker_below) {
        f.direction = -1;
        f.low = v;
        return -1;
    }
    return 0;
}

double linear_of(uint8_t c)
{
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// A colour's relative luminance and its saturated red.
struct Values {
    double luminance, red;
};

Values values_of(uint8_t r8, uint8_t g8, uint8_t b8)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int c = 0; c < 256; ++c) table[c] = linear_of(static_cast<uint8_t>(c));
        return table;
    }();
    const double r = linear[r8], g = linear[g8], b = linear[b8];
    const double sum = r + g + b;
    const double red = sum > 0 && r / sum >= 0.8 ? (r - g - b) * 320.0 : 0.0;
    return {0.2126 * r + 0.7152 * g + 0.0722 * b, red};
}

struct Transition {
    double ms;
    uint64_t frame;
    uint16_t position;
};

}  // namespace

struct FlashAnalysis::State {
    uint64_t frames = 0;
    std::vector<Follow> follows[2] = {std::vector<Follow>(blocks), std::vector<Follow>(blocks)};
    // The last three frames' transitions of every block.
    std::vector<int8_t> events[2][window_frames];
    std::vector<int32_t> rises[2], falls[2];  // summed-area tables, (columns + 1) x (rows + 1)
    std::vector<int> last_direction[2] = {std::vector<int>(areas), std::vector<int>(areas)};
    std::vector<std::deque<Transition>> recent[2] = {std::vector<std::deque<Transition>>(areas),
                                                     std::vector<std::deque<Transition>>(areas)};
    std::vector<std::string> labels;
    std::map<std::string, OrderFlashes> orders;

    State()
    {
        for (int m = 0; m < 2; ++m) {
            for (auto& e : events[m]) e.assign(blocks, 0);
            rises[m].assign((block_columns + 1) * (block_rows + 1), 0);
            falls[m].assign((block_columns + 1) * (block_rows + 1), 0);
        }
    }

    void add(const Values* block_values, double ms, uint16_t position);
    void sum_window(int m);
    void follow_areas(int m, double ms, uint16_t position);
};

void FlashAnalysis::State::sum_window(int m)
{
    const int stride = block_columns + 1;
    for (int by = 0; by < block_rows; ++by) {
        int32_t rise_row = 0, fall_row = 0;
        for (int bx = 0; bx < block_columns; ++bx) {
            const int b = by * block_columns + bx;
            for (int w = 0; w < window_frames; ++w) {
                rise_row += events[m][w][b] > 0;
                fall_row += events[m][w][b] < 0;
            }
            rises[m][(by + 1) * stride + bx + 1] = rises[m][by * stride + bx + 1] + rise_row;
            falls[m][(by + 1) * stride + bx + 1] = falls[m][by * stride + bx + 1] + fall_row;
        }
    }
}

void FlashAnalysis::State::follow_areas(int m, double ms, uint16_t position)
{
    const int stride = block_columns + 1;
    auto count = [&](const std::vector<int32_t>& table, int bx, int by) {
        const int x1 = bx + area_block_columns, y1 = by + area_block_rows;
        return table[y1 * stride + x1] - table[by * stride + x1] - table[y1 * stride + bx] + table[by * stride + bx];
    };
    for (int ay = 0; ay < area_rows; ++ay)
        for (int ax = 0; ax < area_columns; ++ax) {
            const int a = ay * area_columns + ax;
            const int bx = ax * area_step / 2, by = ay * area_step / 2;
            const int up = count(rises[m], bx, by), down = count(falls[m], bx, by);
            int direction = 0;
            if (4 * up >= area_blocks && up >= 2 * down) direction = 1;
            else if (4 * down >= area_blocks && down >= 2 * up) direction = -1;
            if (direction == 0 || direction == last_direction[m][a]) continue;
            last_direction[m][a] = direction;
            std::deque<Transition>& r = recent[m][a];
            r.push_back({ms, frames, position});
            while (ms - r.front().ms >= second_ms) r.pop_front();
            const Transition& first = r.front();
            OrderFlashes& o = orders[flash_order_label(first.position)];
            FlashPeak& peak = m == 0 ? o.general : o.red;
            if (static_cast<int>(r.size()) > peak.transitions)
                peak = {
                    static_cast<int>(r.size()), first.frame, first.ms, first.position, ax * area_step, ay * area_step};
        }
}

void FlashAnalysis::State::add(const Values* block_values, double ms, uint16_t position)
{
    const std::string label = flash_order_label(position);
    if (orders.find(label) == orders.end()) {
        labels.push_back(label);
        orders[label].label = label;
    }
    const int slot = static_cast<int>(frames % window_frames);
    for (int m = 0; m < 2; ++m) {
        for (int b = 0; b < blocks; ++b) {
            const double v = m == 0 ? block_values[b].luminance : block_values[b].red;
            events[m][slot][b] = static_cast<int8_t>(follow(follows[m][b], v, measures[m]));
        }
        sum_window(m);
        follow_areas(m, ms, position);
    }
    ++frames;
}

FlashAnalysis::FlashAnalysis() : state(new State) {}

FlashAnalysis::~FlashAnalysis() { delete state; }

namespace {

// Block averages of per-pixel values.
void average_blocks(const Values* pixels, std::vector<Values>& block_values)
{
    block_values.assign(blocks, {0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Values& b = block_values[(y / 2) * block_columns + x / 2];
            b.luminance += pixels[y * width + x].luminance / 4;
            b.red += pixels[y * width + x].red / 4;
        }
}

}  // namespace

void FlashAnalysis::add_frame(const uint8_t* rgb, double ms, uint16_t position)
{
    std::vector<Values> pixels(width * height), block_values;
    for (int i = 0; i < width * height; ++i) pixels[i] = values_of(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    average_blocks(pixels.data(), block_values);
    state->add(block_values.data(), ms, position);
}

void FlashAnalysis::add_screen(const uint8_t* screen, const uint8_t* dac, double ms, uint16_t position)
{
    Colour8 colours[256];
    dac_colours(dac, colours);
    Values palette[256];
    for (int c = 0; c < 256; ++c) palette[c] = values_of(colours[c].red, colours[c].green, colours[c].blue);
    std::vector<Values> pixels(width * height), block_values;
    for (int i = 0; i < width * height; ++i) pixels[i] = palette[screen[i]];
    average_blocks(pixels.data(), block_values);
    state->add(block_values.data(), ms, position);
}

std::vector<OrderFlashes> FlashAnalysis::orders() const
{
    std::vector<OrderFlashes> list;
    for (const std::string& label : state->labels) list.push_back(state->orders.at(label));
    return list;
}

std::string flash_order_label(uint16_t position)
{
    const int order = position >> 8;
    return order >= 11 ? "finale" : std::to_string(order);
}

namespace {

std::string peak_text(const FlashPeak& peak)
{
    char text[96], area[16];
    if (peak.transitions == 0) {
        std::snprintf(text, sizeof text, "%3d %4.1f  %6s %8s %5s %-7s", 0, 0.0, "-", "-", "-", "-");
        return text;
    }
    std::snprintf(area, sizeof area, "%d,%d", peak.x, peak.y);
    std::snprintf(text, sizeof text, "%3d %4.1f  %6llu %8.3f %2u:%02u %-7s", peak.transitions, peak.transitions / 2.0,
                  static_cast<unsigned long long>(peak.frame), peak.ms / 1000.0, peak.position >> 8,
                  peak.position & 0xFFu, area);
    return text;
}

}  // namespace

std::string flash_report_table(const std::vector<OrderFlashes>& orders)
{
    std::string table =
        "        general: transitions, flashes in one second, where it began    red\n"
        " order  most  fl.   frame     time   o:r  area     most  fl.   frame     time   o:r  area     verdict\n";
    for (const OrderFlashes& o : orders) {
        const bool passes = flash_peak_passes(o.general) && flash_peak_passes(o.red);
        char line[256];
        std::snprintf(line, sizeof line, "%6s  %s   %s  %s\n", o.label.c_str(), peak_text(o.general).c_str(),
                      peak_text(o.red).c_str(),
                      passes                          ? "passes"
                      : !flash_peak_passes(o.general) ? (flash_peak_passes(o.red) ? "fails" : "fails, red too")
                                                      : "fails red");
        table += line;
    }
    return table;
}
