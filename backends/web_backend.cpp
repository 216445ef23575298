// The web back end: SDL2 on emscripten inside a page. The picture is drawn
// into the page's canvas at the exact size it covers on the screen, sharp as
// in the window; keys become PC scan codes; the tune goes to the page's audio
// worklet, which holds still while the show is paused. Every wait gives the
// browser its turn (Asyncify), so the show's blocking loop runs as it is; on
// the way to a start position, which never waits, it is given its turn every
// few milliseconds too, so that the page draws and takes keys throughout.
// The player's display is drawn on a canvas of its own over the picture,
// never into it. Wall-clock time from the page's clock; the page's player
// keys come in through the functions at the end.
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>
#include <optional>
#include <vector>

#include "backends/backends.h"
#include "backends/player_display.h"
#include "backends/scan_codes.h"
#include "backends/sdl_backend.h"
#include "backends/window_scaler.h"
#include "capture/frame_outputs.h"
#include "platform/dac_colours.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

// The output is fed in blocks of 21 ms at 47.88 kHz, and kept an eighth of a
// second ahead of what is heard: the page's one thread renders the sound
// between the show's frames, so the output needs room for a slow frame or
// two. The heard position allows for the lead, so it costs no sync.
constexpr int audio_block_frames = 1024;
constexpr uint32_t audio_lead_divisor = 8;

// On the way to a start position the page gets its turn after this long of
// the show's work.
constexpr double slice_ms = 12;

ClockTime clock_of_ms(double ms)
{
    return ms > 0 ? static_cast<ClockTime>(ms * (static_cast<double>(units_per_second) / 1000.0)) : 0;
}

class WebBackend final : public SdlBackend {
public:
    explicit WebBackend(const HostOptions& options) : start_ms_(emscripten_get_now())
    {
        // A run started at a position is on its way there from the start,
        // before the machine first says so.
        seeking_ = options.start.has_value();
        last_state_.seeking = seeking_;
        last_state_.target = options.start.value_or(0);
        // What the instance before kept up on the display goes on showing.
        int kept = EM_ASM_INT({ return Module['displayKept'] | 0; });
        display_.keep(kept & 1, kept & 2);
        resumed_ms_ = start_ms_;
    }

    ClockTime now() override { return clock_of_ms(emscripten_get_now() - start_ms_); }

    // The page shows nothing new and hears no key until the show sleeps, so
    // the picture is drawn here, once, whatever changed since the last sleep.
    // Timers come in whole milliseconds; waking a little late is harmless,
    // since the host's wait runs the ticks due and then sleeps again.
    void sleep_until(ClockTime t) override
    {
        if (changed_) {
            draw(true);
        } else if (window_ && fit_serial() != fit_serial_) {
            // The page was resized or turned: the same picture, fitted anew,
            // paused or not.
            draw(false);
        }
        draw_display();
        feed();
        ClockTime current = now();
        double ms = t > current ? static_cast<double>(t - current) * 1000.0 / static_cast<double>(units_per_second) : 0;
        emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
        resumed_ms_ = emscripten_get_now();
    }

    void poll_events() override
    {
        if (!listening_) {
            // From here on the machine takes the page's player keys.
            listening_ = true;
            EM_ASM({ Module['listening'] = true; });
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) host_request_quit();
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) key(event.key);
        }
        if ((seeking_ || !has_picture_) && emscripten_get_now() - resumed_ms_ >= slice_ms) {
            // The page's turn, on the way to the first picture: it draws the
            // display's progress and hands over what was pressed meanwhile.
            draw_display();
            emscripten_sleep(0);
            resumed_ms_ = emscripten_get_now();
        }
    }

    void player_state(const PlayerState& state) override
    {
        last_state_ = state;
        PlayerState shown = state;
        if (going_to_) {
            // The page is ending this instance to start one at another
            // order: that is where the play is going.
            shown.seeking = true;
            shown.target = static_cast<uint16_t>(*going_to_ << 8);
        }
        seeking_ = state.seeking;
        display_.update(shown, display_ms());
        display_dirty_ = true;
    }

    // The seek the page makes with a new instance, shown by this one
    // meanwhile.
    void show_going_to(int order)
    {
        going_to_ = order;
        player_state(PlayerState(last_state_));
        draw_display();
    }

    // A press of an order key while on the way to a start position: true
    // when the replay goes straight on to the order before or after the one
    // it goes to (never past the last, nor back to where it already is).
    bool seek_step(int step) const
    {
        if (!seeking_) return false;
        const int order = (last_state_.target >> 8) + step;
        if (order < 0 || order > host_show_facts().last_start_order || (order << 8) <= watched_music_pos())
            return false;
        host_player_key(step > 0 ? PlayerKey::next : PlayerKey::previous);
        return true;
    }

    // The display's own keys (position, card), and what it keeps up, which
    // the page hands on to the next instance: 1 the position, 2 the card.
    void display_key(int key)
    {
        if (key == 0) display_.show_position(display_ms());
        if (key == 1) display_.toggle_card();
        display_dirty_ = true;
        draw_display();
    }
    uint64_t shown_hash() const { return frame_hash(screen_, dac_); }
    int display_kept() const { return (display_.position_kept() ? 1 : 0) | (display_.card_shown() ? 2 : 0); }

    // The window is the page's canvas, for SDL's key events; its size is
    // set anew at the first picture.
    bool open_display(std::string& reason) override
    {
        window_ = SDL_CreateWindow("afterglow", 0, 0, screen_width, screen_height, 0);
        if (!window_) return fail(reason);
        fit_serial_ = -1;
        pixels_.clear();
        return true;
    }

    // The picture and the display stay up when the page goes on with an
    // instance at another order, which draws over them.
    void close_display() override
    {
        if (!window_) return;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        changed_ = false;
        EM_ASM({
            if (Module['keepPicture']) return;
            var canvas = Module['canvas'];
            if (canvas) canvas.getContext('2d', {alpha: false}).clearRect(0, 0, canvas.width, canvas.height);
            var display = Module['displayCanvas'];
            if (display) display.getContext('2d').clearRect(0, 0, display.width, display.height);
        });
    }

    void refresh(const uint8_t* screen, const uint8_t* dac) override
    {
        std::memcpy(screen_, screen, sizeof screen_);
        std::memcpy(dac_, dac, sizeof dac_);
        changed_ = window_ != nullptr;
    }

    // The page opens the sound in the gesture that starts the show and hands
    // over its audio context, with the output's worklet loaded
    // (audio-output.js); without one the page runs the show silent. Frames
    // are rendered here, on the page's thread, a little ahead of the output.
    bool open_audio(uint32_t rate, AudioRender render, std::string& reason) override
    {
        int opened = EM_ASM_INT({
            var context = Module['audioContext'];
            if (!context) return 0;
            try {
                var node = new AudioWorkletNode(context, 'afterglow-output', {
                    numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
                    processorOptions: {sourceRate: $0}});
                node.connect(context.destination);
                node.port.onmessage = function(event) {
                    Module['audioAnchor'] = event.data;
                    if (event.data.frame == 0) Module['audioStartTime'] = event.data.time;
                };
                Module['audioNode'] = node;
                return 1;
            } catch (e) {
                Module['audioError'] = e.message || String(e);
                return -1;
            }
        }, rate);
        if (opened <= 0) {
            reason = opened == 0 ? "the page has no sound output" : "the page's sound output did not start";
            // The page says so itself, with the browser's words, and plays on
            // silent.
            if (opened < 0) {
                EM_ASM({
                    if (Module['onNoSound']) Module['onNoSound'](UTF8ToString($0) + ' (' + Module['audioError'] + ')');
                }, reason.c_str());
            }
            return false;
        }
        render_ = render;
        rate_ = rate;
        return true;
    }

    void start_audio() override
    {
        frames_sent_ = 0;
        heard_ = 0;
        started_ = true;
        EM_ASM({
            Module['audioAnchor'] = null;
            var context = Module['audioContext'];
            if (context.state == 'suspended') context.resume().catch(function() {});
        });
        feed();
    }

    // The output stops where it is and goes on from there; what is heard
    // stands still meanwhile, and is known again from the output's next
    // anchor.
    void pause_audio(bool paused) override
    {
        paused_ = paused;
        EM_ASM({
            var node = Module['audioNode'];
            if (!node) return;
            Module['audioAnchor'] = null;
            node.port.postMessage($0 ? 'pause' : 'resume');
        }, paused);
    }

    // The page shows what the window's title would say (paused, and so on).
    void set_title(const char* title) override
    {
        EM_ASM({ if (Module['onTitle']) Module['onTitle'](UTF8ToString($0)); }, title);
    }

    // The output plays what it was given, the closing ramp last, and then
    // stops; then it is taken out of the page's sound, and nothing of it
    // leads back to this instance, which the page lets go when it ends.
    bool plays_out_on_close() override { return true; }
    void close_audio() override
    {
        if (!started_ && !render_) return;
        feed(true);
        EM_ASM({
            var node = Module['audioNode'];
            Module['audioNode'] = null;
            if (!node) return;
            node.port.onmessage = function(event) {
                if (event.data !== 'finished') return;
                node.port.onmessage = null;
                node.disconnect();
            };
            node.port.postMessage('finish');
        });
        started_ = false;
        render_ = nullptr;
    }

    // The frame the output began at after it last ran dry was played at the
    // anchor's time on the context's clock; the frame heard now lies as far
    // from it as the output's clock is from that time. Asked often, and
    // during the closing ramp in a loop that does not yield, so it also
    // keeps the output fed.
    uint64_t audio_heard_frame() override
    {
        if (!started_ || paused_) return heard_;
        feed();
        double frames = EM_ASM_DOUBLE({
            var anchor = Module['audioAnchor'];
            var context = Module['audioContext'];
            if (!anchor || !context) return -1;
            return anchor.frame + (audioOutputTime(context) - anchor.time) * $0;
        }, rate_);
        if (frames < 0 || !std::isfinite(frames)) return heard_;
        double clamped = std::clamp(frames, static_cast<double>(heard_), static_cast<double>(frames_sent_));
        heard_ = static_cast<uint64_t>(clamped);
        return heard_;
    }

private:
    uint32_t display_ms() const { return static_cast<uint32_t>(emscripten_get_now() - start_ms_); }

    // The display as it shows now onto its canvas, when that changed: the
    // layer's straight alpha is what the canvas's pixels take.
    void draw_display()
    {
        const uint32_t ms = display_ms();
        if (!display_dirty_ && !display_.changing(ms)) return;
        display_dirty_ = false;
        // Before the first picture the ink comes from the palette the way
        // there has reached.
        const bool shown = display_.draw(ms, window_ && has_picture_ ? dac_ : host_dac(), layer_);
        if (!shown && !display_shown_) return;
        display_shown_ = shown;
        if (shown) {
            for (int i = 0; i < screen_bytes; ++i) {
                const uint32_t p = layer_[i];
                layer_rgba_[4 * i] = static_cast<uint8_t>(p >> 16);
                layer_rgba_[4 * i + 1] = static_cast<uint8_t>(p >> 8);
                layer_rgba_[4 * i + 2] = static_cast<uint8_t>(p);
                layer_rgba_[4 * i + 3] = static_cast<uint8_t>(p >> 24);
            }
        }
        EM_ASM({
            var display = Module['displayCanvas'];
            if (!display) return;
            var context = display.getContext('2d');
            if ($1) context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $2 * $3 * 4), $2, $3), 0, 0);
            else context.clearRect(0, 0, display.width, display.height);
        }, layer_rgba_, shown, screen_width, screen_height);
    }

    // Renders blocks until the output holds the lead not yet heard, and
    // posts them to it; with `ramp`, at least one, which then holds the
    // closing ramp.
    void feed(bool ramp = false)
    {
        if (!started_ || !render_) return;
        while (frames_sent_ < heard_ + rate_ / audio_lead_divisor || ramp) {
            ramp = false;
            render_(block_, audio_block_frames);
            for (int i = 0; i < audio_block_frames * 2; ++i) samples_[i] = static_cast<float>(block_[i]) / 32768.0f;
            EM_ASM({
                var node = Module['audioNode'];
                if (!node) return;
                var block = HEAPF32.slice($0 >> 2, ($0 >> 2) + $1 * 2);
                node.port.postMessage(block, [block.buffer]);
            }, samples_, audio_block_frames);
            frames_sent_ += audio_block_frames;
        }
    }

    // Fullscreen belongs to the page: a browser grants it only inside its
    // own key handler, which the page has.
    void key(const SDL_KeyboardEvent& event)
    {
        if (!fullscreen_key(event.keysym)) push_scan_code(event);
    }

    // How often the page has laid the canvas out (page.js): it places the
    // canvas over the stage's 4:3 area in whole device pixels and measures
    // how many device pixels it covers.
    int fit_serial()
    {
        return EM_ASM_INT({ return Module['canvasFit'].serial; });
    }

    // The canvas backed by exactly the device pixels it covers, so that the
    // browser shows it pixel for pixel.
    void fit_canvas()
    {
        int size[3];
        EM_ASM({
            var fit = Module['canvasFit'];
            HEAP32[$0 >> 2] = fit.serial;
            HEAP32[($0 >> 2) + 1] = fit.width;
            HEAP32[($0 >> 2) + 2] = fit.height;
        }, size);
        if (size[0] == fit_serial_) return;
        fit_serial_ = size[0];
        if (size[1] == layout_.width && size[2] == layout_.height && !pixels_.empty()) return;
        layout_ = sharp_picture_layout(size[1], size[2]);
        pixels_.assign(size_t(layout_.width) * size_t(layout_.height), 0xFF000000u);
        EM_ASM({
            var canvas = Module['canvas'];
            canvas.width = $0;
            canvas.height = $1;
        }, layout_.width, layout_.height);
    }

    // The screen through the palette into the canvas; then, for a frame
    // just presented, the page hears which frame that was, where the tune
    // is, and how much of it was heard.
    void draw(bool presented)
    {
        fit_canvas();
        uint32_t colours[256];
        dac_pixels(dac_, 0, 8, 16, 0xFF000000u, colours);  // the canvas's bytes: red, green, blue, alpha
        changed_ = false;
        has_picture_ = true;
        if (!pixels_.empty())
            sharp_scale(layout_, screen_, colours, 0xFF000000u, false, reinterpret_cast<uint8_t*>(pixels_.data()),
                        layout_.width * 4);
        EM_ASM({
            var canvas = Module['canvas'];
            if ($1 > 0 && $2 > 0) {
                var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
                canvas.getContext('2d', {alpha: false}).putImageData(new ImageData(pixels, $1, $2), 0, 0);
            }
            if ($6 && Module['onPresent']) Module['onPresent']($3, $4, $5);
        }, pixels_.data(), layout_.width, layout_.height, static_cast<double>(host_frames_shown()), watched_music_pos(),
               static_cast<double>(audio_heard_frame()), presented);
    }

    double start_ms_;
    double resumed_ms_ = 0;  // when the show's work last went on after the page's turn
    bool listening_ = false;
    SDL_Window* window_ = nullptr;
    bool changed_ = false;
    bool has_picture_ = false;

    PlayerDisplay display_{true};
    PlayerState last_state_;  // as the machine last said it
    std::optional<int> going_to_;
    bool seeking_ = false;
    bool display_dirty_ = false;
    bool display_shown_ = false;
    uint32_t layer_[screen_bytes] = {};
    uint8_t layer_rgba_[screen_bytes * 4] = {};
    uint8_t screen_[screen_bytes] = {};
    uint8_t dac_[palette_bytes] = {};
    int fit_serial_ = -1;  // the page's layout the canvas was last fitted to
    SharpLayout layout_;
    std::vector<uint32_t> pixels_;

    AudioRender render_ = nullptr;
    uint32_t rate_ = 0;
    bool started_ = false;
    bool paused_ = false;
    uint64_t frames_sent_ = 0;  // to the output since start_audio
    uint64_t heard_ = 0;
    int16_t block_[audio_block_frames * 2] = {};
    float samples_[audio_block_frames * 2] = {};
};

WebBackend* web_backend = nullptr;  // the instance's back end, for the page's functions

}  // namespace

// The page's way to end the show early without a keyboard (its touch
// control): Esc pressed and released, as a quick tap of the key.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_press_esc()
{
    uint16_t esc = pc_scan_code(SDL_SCANCODE_ESCAPE);
    host_push_key(static_cast<uint8_t>(esc));
    host_push_key(static_cast<uint8_t>(esc | 0x80));
}

// The player's keys as the page hands them over (it takes Space, Pause, +,
// -, M and the keypad's from the keyboard, and taps from the screen):
// 0 pause, 1 louder, 2 quieter, 3 mute. Going to another order is the
// page's: on the way to a start position the replay goes straight on to it
// where it can (afterglow_seek_step), otherwise the page starts a new
// instance there.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_player_key(int key)
{
    static constexpr PlayerKey keys[] = {PlayerKey::pause, PlayerKey::louder, PlayerKey::quieter, PlayerKey::mute};
    if (key >= 0 && key < 4) host_player_key(keys[key]);
}

// 1 when the replay on its way takes a press towards the order after
// (`step` 1) or before (-1) the one it goes to.
extern "C" EMSCRIPTEN_KEEPALIVE int afterglow_seek_step(int step)
{
    return web_backend && web_backend->seek_step(step) ? 1 : 0;
}

// The page is ending this instance to start one at `order`.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_show_going_to(int order)
{
    if (web_backend) web_backend->show_going_to(order);
}

// The display's keys: 0 the position (o), 1 the card of every key (? or F1).
// afterglow_display_kept says what stays up (1 the position, 2 the card),
// for the next instance (Module.displayKept).
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_display_key(int key)
{
    if (web_backend) web_backend->display_key(key);
}
extern "C" EMSCRIPTEN_KEEPALIVE int afterglow_display_kept() { return web_backend ? web_backend->display_kept() : 0; }

// The frame log's hash of the picture shown now (the screen and palette the
// show last gave), in two halves (0 the high one), for the page's checks
// that the display never goes into it.
extern "C" EMSCRIPTEN_KEEPALIVE double afterglow_shown_hash(int half)
{
    const uint64_t hash = web_backend ? web_backend->shown_hash() : 0;
    return static_cast<double>(half == 0 ? hash >> 32 : hash & 0xFFFFFFFFu);
}

// The volume in percent, plus 1000 when muted, for the page to carry over
// to the instance that goes to another order.
extern "C" EMSCRIPTEN_KEEPALIVE int afterglow_level() { return audio_volume() + (audio_muted() ? 1000 : 0); }

// The page's way to stop this instance at once, as closing the window does.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_quit() { host_request_quit(); }

std::unique_ptr<Backend> make_web_backend(const HostOptions& options, std::string& reason)
{
    // Under node the module has no page; only headless runs work there.
    if (!EM_ASM_INT({ return typeof document != 'undefined' && !!Module['canvas']; })) {
        reason = "no page with a canvas to show the picture in";
        return nullptr;
    }
    quiet_sdl();
    // The back end yields in its own waits; SDL must not sleep on its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    auto backend = std::make_unique<WebBackend>(options);
    web_backend = backend.get();
    return backend;
}
