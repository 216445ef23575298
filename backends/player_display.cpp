// The player's on-screen display: what shows when, laid out in boxes on the
// picture's 320 x 200 pixels in a 5 x 7 pixel font, fading out at the end of
// its time. Reads the machine's PlayerState and the DAC; writes the layer.
#include "backends/player_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every clip and row offset in the layer uses these two, so the layer passed to draw must hold
// width * height pixels.
constexpr int width = screen_width, height = screen_height;
// How long a change stays up, and the fade at its end.
constexpr uint32_t shown_ms = 1500;
// The fade is part of the time, not added to it: 2000 ms means 1700 ms at full strength and 300 ms
// fading.
constexpr uint32_t position_ms = 2000;
constexpr uint32_t fade_ms = 300;
// A 5 x 7 glyph plus one empty column and two empty rows.
constexpr int advance = 6, line_height = 9;

// Rows of five pixels, the top row first, the leftmost pixel the high bit.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// There is no lower case and no space here, so texts must be upper case; text() leaves a gap for a
// character it does not find.
constexpr Glyph font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
};

// Every key, as the card lists them: in the window, on the page, or both.
struct CardLine {
    // Padded with spaces so that the second column starts at character 17, which lines up because
    // each character advances equally.
    const char* text;
    bool window, page;
};
constexpr CardLine card_lines[] = {
    {"SPACE, PAUSE     PAUSE", true, true},       {"LEFT, PAGE UP    ORDER BEFORE", true, true},
    {"RIGHT, PAGE DOWN NEXT ORDER", true, true},  {"+ - , WHEEL      VOLUME", true, true},
    {"M                MUTE", true, true},        {"O                POSITION", true, true},
    {"F11, ALT+ENTER   FULLSCREEN", true, true},  {"DOUBLE CLICK     FULLSCREEN", true, true},
    {"F12              SCREENSHOT", true, false}, {"ESC              FINALE, END", true, true},
    {"Q, CTRL+Q        QUIT", true, false},       {"Q                END THE PLAY", false, true},
    {"?, F1            THIS CARD", true, true},
};

// The colours it draws in: the brightest and the darkest of the palette.
struct Ink {
    // Both are 0xRRGGBB with the top byte zero; fill() puts the alpha there.
    uint32_t text, box;
};

uint32_t rgb_of(const uint8_t* dac, int index)
{
    // DAC levels have six bits; this scales 0..63 to 0..255, so 32 becomes 129.
    auto level = [&](int c) { return static_cast<uint32_t>(dac[3 * index + c] & 63) * 255 / 63; };
    return level(0) << 16 | level(1) << 8 | level(2);
}

Ink ink_of(const uint8_t* dac)
{
    int brightest = 0, darkest = 0;
    int most = -1, least = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        // Green counts most. The weights add up to 8, so levels up to 63 give at most 504, and the
        // 4 * 63 limit below is half of that.
        int luma = 2 * dac[3 * i] + 5 * dac[3 * i + 1] + dac[3 * i + 2];
        // Strict comparisons keep the lowest index among equals, and the starting values make
        // entry 0 always qualify.
        if (luma > most) most = luma, brightest = i;
        if (luma < least) least = luma, darkest = i;
    }
    // A palette with no light colour (a fade to black) still shows the text.
    uint32_t text = most >= 4 * 63 ? rgb_of(dac, brightest) : 0xFFFFFF;
    return {text, rgb_of(dac, darkest)};
}

// Draws one element at one opacity. Pixels are replaced, not blended, so the order of calls
// decides what is on top: box first, then its text and bars.
class Painter {
public:
    Painter(uint32_t* layer, Ink ink, double opacity) : layer_(layer), ink_(ink), opacity_(opacity) {}

    void box(int x, int y, int w, int h) { fill(x, y, w, h, ink_.box, 200); }
    void bar(int x, int y, int w, int h) { fill(x, y, w, h, ink_.text, 255); }
    void frame(int x, int y, int w, int h)
    {
        bar(x, y, w, 1);
        bar(x, y + h - 1, w, 1);
        bar(x, y, 1, h);
        bar(x + w - 1, y, 1, h);
    }

    void text(int x, int y, const std::string& line)
    {
        for (char c : line) {
            for (const Glyph& glyph : font) {
                if (glyph.c != c) continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (glyph.rows[row] & (0x10 >> col)) bar(x + col, y + row, 1, 1);
            }
            // Advances for unknown characters too, which is how spaces work.
            x += advance;
        }
    }

    // A line of text in a box, centred on `cx`; returns the box's left edge.
    int boxed(int cx, int y, const std::string& line, int min_width = 0)
    {
        // The 7 extra pixels are the margins around the text. "MUTED" needs 5 * 6 + 7 = 37, so a
        // min_width of 112 widens its box to match the meter drawn beneath; the text stays at the
        // left.
        int w = std::max(static_cast<int>(line.size()) * advance + 7, min_width);
        int x = cx - w / 2;
        box(x, y, w, line_height + 6);
        text(x + 4, y + 4, line);
        return x;
    }

private:
    void fill(int x, int y, int w, int h, uint32_t rgb, int alpha)
    {
        // Rounds to nearest: alpha 200 at opacity 0.5 gives 100. At zero the layer is left as it
        // was.
        uint32_t a = static_cast<uint32_t>(alpha * opacity_ + 0.5);
        if (a == 0) return;
        // Clipped to the layer, so a box partly outside the picture cannot write past its ends.
        for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
            for (int col = std::max(x, 0); col < std::min(x + w, width); ++col)
                layer_[row * width + col] = a << 24 | rgb;
    }

    uint32_t* layer_;
    Ink ink_;
    double opacity_;
};

// 1 until `fade_ms` before `until`, then down to 0 there.
double opacity_until(uint32_t until, uint32_t now)
{
    // Tested first so that the unsigned subtraction below cannot wrap.
    if (now >= until) return 0;
    uint32_t left = until - now;
    return left >= fade_ms ? 1.0 : static_cast<double>(left) / fade_ms;
}

std::string clock_text(uint32_t ms)
{
    char text[16];
    // 83500 ms gives "1:23"; minutes run on past 59, as there is no hours field.
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
    return text;
}

}  // namespace

// Compares the new state with the stored one before replacing it. The first call only stores, so
// the starting volume does not pop up as a change.
void PlayerDisplay::update(const PlayerState& state, uint32_t now_ms)
{
    if (known_ && (state.volume != state_.volume || state.muted != state_.muted)) level_until_ = now_ms + shown_ms;
    // Once a seek ends, the order reached stays up for the usual time and then fades.
    if (known_ && state_.seeking && !state.seeking) seek_until_ = now_ms + shown_ms;
    state_ = state;
    known_ = true;
}

// Repeated calls step through three states. A call at 1000 shows the position until 3000; a second
// before then keeps it up; a third hides it at once. A call after it has expired starts a new
// timed showing.
void PlayerDisplay::show_position(uint32_t now_ms)
{
    bool shown = position_kept_ || now_ms < position_until_;
    if (position_kept_) {
        position_kept_ = false;
        position_until_ = 0;
    } else if (shown) {
        position_kept_ = true;
    } else {
        position_until_ = now_ms + position_ms;
    }
}

void PlayerDisplay::toggle_card() { card_ = !card_; }

// Stays true for fade_ms beyond each end, when draw() already counts that element as gone. Only
// the timed elements count here; a pause, a running seek, a kept position or the card do not.
bool PlayerDisplay::changing(uint32_t now_ms) const
{
    for (uint32_t until : {level_until_, seek_until_, position_until_})
        if (now_ms < until + fade_ms) return true;
    return false;
}

// Returns false without touching the layer when there is nothing to show, so the caller must not
// use the layer's old contents then. Otherwise it clears the layer and paints everything anew, the
// card last and so on top.
bool PlayerDisplay::draw(uint32_t now_ms, const uint8_t* dac, uint32_t* layer) const
{
    const bool seek = known_ && state_.seeking;
    const double seek_opacity = seek ? 1.0 : opacity_until(seek_until_, now_ms);
    const double level_opacity = opacity_until(level_until_, now_ms);
    const double position_opacity = position_kept_ ? 1.0 : opacity_until(position_until_, now_ms);
    const bool paused = known_ && state_.paused;
    if (!card_ && !paused && seek_opacity == 0 && level_opacity == 0 && position_opacity == 0) return false;
    std::memset(layer, 0, sizeof(uint32_t) * width * height);
    const Ink ink = ink_of(dac);
    if (seek_opacity > 0) {
        Painter paint(layer, ink, seek_opacity);
        unsigned order = state_.target >> 8;
        std::string line = seek ? "GOING TO ORDER " + std::to_string(order) : "ORDER " + std::to_string(order);
        int x = paint.boxed(width / 2, 8, line, 112);
        // How far the replay is on its way, in rows of the tune.
        int target_rows = (state_.target >> 8) * 64 + (state_.target & 0xFF);
        // Orders count as 64 rows each, with the row in the low byte. Position 0x0510 is 336 rows
        // and target 0x0A00 is 640, which fills 52 of 100 pixels. A target of zero skips the
        // division and shows a full bar.
        int rows = (state_.position >> 8) * 64 + (state_.position & 0xFF);
        int filled = seek && target_rows > 0 ? std::clamp(rows * 100 / target_rows, 0, 100) : 100;
        paint.box(x, 8 + line_height + 6, 112, 8);
        paint.frame(x + 4, 8 + line_height + 6, 104, 6);
        // The frame is 104 wide and the bar starts 2 pixels inside it, leaving 100 pixels, one per
        // percent.
        paint.bar(x + 6, 8 + line_height + 8, filled, 2);
    }
    if (paused) {
        Painter paint(layer, ink, 1.0);
        paint.box(8, 8, 20, 20);
        paint.bar(13, 12, 4, 12);
        paint.bar(19, 12, 4, 12);
    }
    if (level_opacity > 0) {
        Painter paint(layer, ink, level_opacity);
        std::string line = state_.muted ? "MUTED" : "VOLUME " + std::to_string(state_.volume) + "%";
        // Clear above the position's line, which may show with it.
        const int y = height - 54;
        int x = paint.boxed(width / 2, y, line, 112);
        paint.box(x, y + line_height + 6, 112, 8);
        paint.frame(x + 4, y + line_height + 6, 104, 6);
        // The volume is used directly as a width in pixels, so it has to be a percentage from 0 to
        // 100 to stay inside the frame.
        if (!state_.muted) paint.bar(x + 6, y + line_height + 8, state_.volume, 2);
    }
    if (position_opacity > 0) {
        Painter paint(layer, ink, position_opacity);
        char line[48];
        std::string clock = clock_text(state_.show_ms);
        // A total of zero leaves out the second time.
        if (state_.total_ms > 0) clock += " / " + clock_text(state_.total_ms);
        std::snprintf(line, sizeof line, "ORDER %u:%02u  %s", state_.position >> 8, state_.position & 0xFF,
                      clock.c_str());
        // boxed() takes a centre, so half the box's width is added to put its left edge at 8. With
        // 24 characters the width is 151, the centre 83 and the edge 83 - 75 = 8.
        paint.boxed(8 + (static_cast<int>(std::strlen(line)) * advance + 7) / 2, height - 24, line);
    }
    if (card_) {
        Painter paint(layer, ink, 1.0);
        int lines = 0;
        size_t longest = 0;
        // A first pass counts and measures only the lines that apply here, since the box must be
        // painted before its text.
        for (const CardLine& line : card_lines) {
            if (!(page_ ? line.page : line.window)) continue;
            ++lines;
            longest = std::max(longest, std::strlen(line.text));
        }
        // Two extra rows hold the heading and the blank row under it. In the window, 12 lines of
        // at most 29 characters give a box of 186 x 134 at (67, 33).
        const int w = static_cast<int>(longest) * advance + 12, h = (lines + 2) * line_height + 8;
        const int x = (width - w) / 2, y = (height - h) / 2;
        paint.box(x, y, w, h);
        paint.frame(x, y, w, h);
        paint.text(x + 6, y + 5, "KEYS");
        int row = 2;
        for (const CardLine& line : card_lines)
            if (page_ ? line.page : line.window) paint.text(x + 6, y + 5 + row++ * line_height, line.text);
    }
    return true;
}
