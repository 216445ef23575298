// The web back end: SDL2 on emscripten inside a page. The picture goes to the
// page's 320 x 200 canvas (the page scales it to 4:3 with crisp pixels), keys
// become PC scan codes, the tune plays through Web Audio. Every wait gives the
// browser its turn (Asyncify), so the show's blocking loop runs as it is.
// Wall-clock time from the page's high-resolution clock.
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/scan_codes.h"

namespace {

void discard_log(void*, int, SDL_LogPriority, const char*) {}

// Frames the browser's audio output is given per callback: 43 ms at 47.88 kHz.
// The callback runs on the page's only thread, between the show's frames, so
// it needs room for a slow frame or two.
constexpr int audio_buffer_frames = 2048;

ClockTime clock_of_ms(double ms)
{
    return ms > 0 ? static_cast<ClockTime>(ms * (static_cast<double>(units_per_second) / 1000.0)) : 0;
}

class WebBackend final : public Backend {
public:
    WebBackend() : start_ms_(emscripten_get_now()) {}

    ClockTime now() override { return clock_of_ms(emscripten_get_now() - start_ms_); }

    // The page shows nothing new and hears no key until the show sleeps, so
    // the picture is drawn here, once, whatever changed since the last sleep.
    // Timers come in whole milliseconds; waking a little late is harmless,
    // since the host's wait runs the ticks due and then sleeps again.
    void sleep_until(ClockTime t) override
    {
        if (changed_) draw();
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

    // The window is the page's canvas; it takes the screen's size and the
    // page scales it.
    bool open_display(std::string& reason) override
    {
        window_ = SDL_CreateWindow("afterglow", 0, 0, screen_width, screen_height, 0);
        if (!window_) {
            reason = SDL_GetError();
            return false;
        }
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

    // Web Audio plays floats at the rate of its context. A context made at
    // the tune's own rate leaves SDL only the sample format to convert, so
    // each callback's frames are exactly the frames the page plays next.
    bool open_audio(uint32_t rate, AudioRender render, std::string& reason) override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(reason);
        EM_ASM({
            var sdl = Module['SDL2'] = Module['SDL2'] || {};
            if (sdl.audioContext) return;
            try {
                sdl.audioContext = new AudioContext({sampleRate: $0, latencyHint: 'interactive'});
            } catch (e) {
                // A browser that refuses the rate leaves the context to SDL,
                // which then resamples.
            }
        }, rate);
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = audio_buffer_frames;
        want.callback = audio_callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        render_ = render;
        rate_ = rate;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return fail(reason);
        // Each buffer's event knows when that buffer will be played; the
        // callback reads it from here.
        EM_ASM({
            var sdl = Module['SDL2'];
            var node = sdl.audio && sdl.audio.scriptProcessorNode;
            if (!node) return;
            var fill = node.onaudioprocess;
            node.onaudioprocess = function(e) {
                // Without the event's time, the buffer follows the one
                // playing now.
                sdl.playbackTime = typeof e.playbackTime == 'number' ? e.playbackTime
                                 : sdl.audioContext.currentTime + e.outputBuffer.duration;
                fill(e);
            };
        });
        return true;
    }

    void start_audio() override
    {
        frames_done_ = 0;
        anchor_frame_ = 0;
        anchor_time_ = -1;
        heard_ = 0;
        SDL_PauseAudioDevice(device_, 0);
        // The page was started by a click or a key, so the browser lets the
        // sound begin.
        EM_ASM({
            var context = Module['SDL2'].audioContext;
            if (context && context.state == 'suspended') context.resume();
        });
    }

    void close_audio() override
    {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    // The newest buffer's first frame is played at its playback time, on the
    // context's clock; the frame heard now lies as far from it as the output's
    // clock is from that time. Buffers follow each other without gaps, so the
    // frames before that buffer are reached the same way.
    uint64_t audio_heard_frame() override
    {
        if (frames_done_ == 0) return 0;
        double out = EM_ASM_DOUBLE({
            var context = Module['SDL2'].audioContext;
            return context ? audioOutputTime(context) : -1;
        });
        if (out < 0) return heard_;
        double frames = static_cast<double>(anchor_frame_) + (out - anchor_time_) * rate_;
        if (!std::isfinite(frames)) return heard_;
        double clamped = std::clamp(frames, static_cast<double>(heard_), static_cast<double>(frames_done_));
        heard_ = static_cast<uint64_t>(clamped);
        return heard_;
    }

    void shutdown() override
    {
        close_audio();
        close_display();
        SDL_Quit();
    }

private:
    // Runs inside the audio buffer's event, between the show's frames.
    static void audio_callback(void* self, Uint8* stream, int bytes)
    {
        auto* backend = static_cast<WebBackend*>(self);
        uint32_t frames = static_cast<uint32_t>(bytes) / 4;
        double at = EM_ASM_DOUBLE({ return Module['SDL2'].playbackTime; });
        backend->render_(reinterpret_cast<int16_t*>(stream), frames);
        // When SDL resamples, several callbacks feed one buffer; the first
        // of them starts it.
        if (at != backend->anchor_time_) {
            backend->anchor_frame_ = backend->frames_done_;
            backend->anchor_time_ = at;
        }
        if (backend->frames_done_ == 0) EM_ASM({ Module['audioStartTime'] = $0; }, at);
        backend->frames_done_ += frames;
    }

    static bool fail(std::string& reason)
    {
        reason = SDL_GetError();
        return false;
    }

    // Fullscreen belongs to the page: a browser grants it only inside its
    // own key handler, which the page has.
    void key(const SDL_KeyboardEvent& event)
    {
        SDL_Scancode scancode = event.keysym.scancode;
        bool alt_enter = scancode == SDL_SCANCODE_RETURN && (event.keysym.mod & KMOD_ALT);
        if (scancode == SDL_SCANCODE_F11 || alt_enter) return;
        uint16_t code = pc_scan_code(scancode);
        if (code == 0) return;
        uint8_t release = event.type == SDL_KEYUP ? 0x80 : 0;
        if (code > 0xFF) host_push_key(0xE0);
        host_push_key(static_cast<uint8_t>((code & 0x7F) | release));
    }

    // The screen through the palette into the canvas; then the page hears
    // which frame that was, where the tune is, and how much of it was heard.
    void draw()
    {
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | uint32_t(dac_to_8bit(dac_[3 * i + 2])) << 16 |
                         uint32_t(dac_to_8bit(dac_[3 * i + 1])) << 8 | dac_to_8bit(dac_[3 * i]);
        for (int i = 0; i < screen_bytes; ++i) rgba_[i] = colours[screen_[i]];
        changed_ = false;
        EM_ASM({
            var canvas = Module['canvas'];
            if (!canvas) return;
            var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
            canvas.getContext('2d', {alpha: false}).putImageData(new ImageData(pixels, $1, $2), 0, 0);
            if (Module['onPresent']) Module['onPresent']($3, $4, $5);
        }, rgba_, screen_width, screen_height, static_cast<double>(host_frames_shown()), watched_music_pos(),
               static_cast<double>(audio_heard_frame()));
    }

    double start_ms_;
    SDL_Window* window_ = nullptr;
    bool changed_ = false;
    uint8_t screen_[screen_bytes] = {};
    uint8_t dac_[palette_bytes] = {};
    uint32_t rgba_[screen_bytes] = {};

    SDL_AudioDeviceID device_ = 0;
    AudioRender render_ = nullptr;
    uint32_t rate_ = 0;
    // Written by the audio callback, read by the show; both on the one thread.
    uint64_t frames_done_ = 0;
    uint64_t anchor_frame_ = 0;  // first frame of the newest buffer
    double anchor_time_ = -1;    // its playback time, in context seconds
    uint64_t heard_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const HostOptions&, std::string& reason)
{
    // Under node the module has no page; only headless runs work there.
    if (!EM_ASM_INT({ return typeof document != 'undefined' && !!Module['canvas']; })) {
        reason = "no page with a canvas to show the picture in";
        return nullptr;
    }
    SDL_LogSetOutputFunction(discard_log, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The back end yields in its own waits; SDL must not sleep on its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<WebBackend>();
}
