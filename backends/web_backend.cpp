// The web back end: SDL2 on emscripten inside a page. The picture is drawn
// into the page's canvas at the exact size it covers on the screen, sharp as
// in the window; keys become PC scan codes; the tune goes to the page's audio
// worklet, which holds still while the show is paused. Every wait gives the
// browser its turn (Asyncify), so the show's blocking loop runs as it is.
// Wall-clock time from the page's clock; the page's player keys come in
// through the functions at the end.
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>
#include <vector>

#include "backends/backends.h"
#include "backends/scan_codes.h"
#include "backends/sdl_backend.h"
#include "backends/window_scaler.h"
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

ClockTime clock_of_ms(double ms)
{
    return ms > 0 ? static_cast<ClockTime>(ms * (static_cast<double>(units_per_second) / 1000.0)) : 0;
}

class WebBackend final : public SdlBackend {
public:
    WebBackend() : start_ms_(emscripten_get_now()) {}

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
        feed();
        ClockTime current = now();
        double ms = t > current ? static_cast<double>(t - current) * 1000.0 / static_cast<double>(units_per_second) : 0;
        emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
    }

    void poll_events() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) host_request_quit();
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) key(event.key);
        }
    }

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

    void close_display() override
    {
        if (!window_) return;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        changed_ = false;
        EM_ASM({
            var canvas = Module['canvas'];
            if (canvas) canvas.getContext('2d', {alpha: false}).clearRect(0, 0, canvas.width, canvas.height);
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

    // The output plays what it was given and then stops; then it is taken
    // out of the page's sound, and nothing of it leads back to this
    // instance, which the page lets go when it ends.
    void close_audio() override
    {
        if (!started_ && !render_) return;
        feed();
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
    // Renders blocks until the output holds the lead not yet heard, and
    // posts them to it.
    void feed()
    {
        if (!started_ || !render_) return;
        while (frames_sent_ < heard_ + rate_ / audio_lead_divisor) {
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
    SDL_Window* window_ = nullptr;
    bool changed_ = false;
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
// page's, which starts a new instance at it.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_player_key(int key)
{
    static constexpr PlayerKey keys[] = {PlayerKey::pause, PlayerKey::louder, PlayerKey::quieter, PlayerKey::mute};
    if (key >= 0 && key < 4) host_player_key(keys[key]);
}

// The volume in percent, plus 1000 when muted, for the page to carry over
// to the instance that goes to another order.
extern "C" EMSCRIPTEN_KEEPALIVE int afterglow_level() { return audio_volume() + (audio_muted() ? 1000 : 0); }

// The page's way to stop this instance at once, as closing the window does.
extern "C" EMSCRIPTEN_KEEPALIVE void afterglow_quit() { host_request_quit(); }

std::unique_ptr<Backend> make_web_backend(const HostOptions&, std::string& reason)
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
    return std::make_unique<WebBackend>();
}
