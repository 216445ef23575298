// The flash analysis of a run's presented frames: per 2 x 2 block of the
// screen its relative luminance and its saturated red, their transitions,
// and per flash area (a 10-degree field, 107 x 67 screen pixels) the
// transitions that most of it makes together. Reports, order by order, the
// most transitions any flash area makes within one second; more than six
// (three flashes) fails. Reads the frames it is given; writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most transitions one flash area made within one second, and where
// that second began: the frame of its first transition, its show time and
// music position, and the area's top-left screen pixel.
struct FlashPeak {
    int transitions = 0;
    uint64_t frame = 0;
    double ms = 0;
    uint16_t position = 0;
    int x = 0, y = 0;
};

// Six transitions (three flashes) within a second pass; seven fail.
constexpr int most_transitions_per_second = 6;
inline bool flash_peak_passes(const FlashPeak& peak) { return peak.transitions <= most_transitions_per_second; }

// The figures of one order of the tune ("finale" for orders 11 to 13),
// general (relative luminance) and red, by the second's first transition.
struct OrderFlashes {
    std::string label;
    FlashPeak general, red;
};

class FlashAnalysis {
public:
    FlashAnalysis();
    ~FlashAnalysis();
    FlashAnalysis(const FlashAnalysis&) = delete;
    FlashAnalysis& operator=(const FlashAnalysis&) = delete;

    // The next presented frame: 320 x 200 pixels of 8-bit sRGB (red, green,
    // blue), shown from `ms` on, at music position `position`. Frames come
    // in the order they were presented.
    void add_frame(const uint8_t* rgb, double ms, uint16_t position);
    // The same from the screen's palette indices and 768 bytes of 6-bit DAC
    // levels, widened as the display widens them.
    void add_screen(const uint8_t* screen, const uint8_t* dac, double ms, uint16_t position);

    // Every order seen, in the order the frames first showed it.
    std::vector<OrderFlashes> orders() const;

private:
    struct State;
    State* state;
};

// "0" .. "10" for the main orders, "finale" from order 11 on.
std::string flash_order_label(uint16_t position);

// The report as a table, one line per order: the most transitions in one
// second, general and red, each with where that second began, and whether
// it passes.
std::string flash_report_table(const std::vector<OrderFlashes>& orders);
