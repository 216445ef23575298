// The window back end on SDL2: the VGA picture in a resizable window at a
// 4:3 aspect, letterboxed, with crisp pixels, scaled by SDL's renderer on a
// GPU and by our own code into the window's surface without one; keys, and
// the Esc presses a run scripts with --esc-at, become PC scan codes, the
// player's keys go to the machine; closing the window asks the host to quit;
// F12 saves a screenshot; the pointer hides when it rests. Wall-clock time.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "backends/backends.h"
#include "backends/heard_estimate.h"
#include "backends/player_display.h"
#include "backends/scripted_keys.h"
#include "backends/sdl_backend.h"
#include "backends/window_scaler.h"
#include "backends/window_screen.h"
#include "capture/screenshot.h"
#include "platform/dac_colours.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

// Runs `action` with standard error sent nowhere: the sound system's own
// libraries (ALSA, PulseAudio) print to it while SDL probes them, and a
// missing device is said in one line of our own.
template <typename Action>
auto with_stderr_quiet(Action action)
{
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
    auto result = action();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    return result;
}

// What the window does when the X server goes away (the display library
// ends the process when its handler returns).
void (*x_connection_lost)() = nullptr;

int on_x_connection_lost(Display*)
{
    if (x_connection_lost) x_connection_lost();
    return 0;
}

// How long the pointer may rest over a window before it hides.
constexpr uint32_t pointer_rest_ms = 2000;

// Runs `action` with the termination signals blocked, so that no thread SDL
// starts inside it ever takes them. Fault signals stay open there: a fault
// on the audio thread is reported, and one sent from outside is passed on
// to the main thread.
template <typename Action>
auto with_signals_blocked(Action action)
{
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : {SIGINT, SIGTERM}) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    auto result = action();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

class WindowBackend final : public SdlBackend {
public:
    WindowBackend(const HostOptions& options, const WindowInput& input)
        : input_(input),
          size_(options.window_size),
          start_(std::chrono::steady_clock::now() -
                 std::chrono::nanoseconds(static_cast<int64_t>(static_cast<unsigned __int128>(options.run_clock_start) *
                                                               1000000000u / units_per_second))),
          scripted_keys_(options),
          fullscreen_at_start_(options.fullscreen)
    {
    }

    ClockTime now() override
    {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        auto ns = static_cast<unsigned __int128>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
        return static_cast<ClockTime>(ns * units_per_second / 1000000000u);
    }

    void sleep_until(ClockTime t) override
    {
        auto ns = static_cast<unsigned __int128>(t) * 1000000000u / units_per_second;
        std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(static_cast<int64_t>(ns)));
    }

    void poll_events() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT: input_.quit(); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(event.key); break;
            case SDL_MOUSEMOTION:
                pointer_moved_ms_ = SDL_GetTicks();
                show_pointer();
                break;
            // As in common players: a double click toggles fullscreen, the
            // wheel steps the volume.
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) toggle_fullscreen();
                break;
            case SDL_MOUSEWHEEL: {
                int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                for (; steps > 0; --steps) input_.player_key(PlayerKey::louder);
                for (; steps < 0; ++steps) input_.player_key(PlayerKey::quieter);
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) input_.quit();
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    whole_window_stale_ = true;
                    draw();
                }
                break;
            default: break;
            }
        }
        scripted_keys_.deliver_until(now());
        show_pointer();
        // The display fades and times out on its own, between pictures too.
        uint32_t ms = SDL_GetTicks();
        if ((display_dirty_ || display_.changing(ms)) && ms - display_drawn_ms_ >= display_redraw_ms) draw();
    }

    bool open_display(std::string& reason) override
    {
        int width = 0, height = 0;
        if (size_) {
            width = size_->width;
            height = size_->height;
            fit_asked_size(width, height);
        } else {
            first_window_size(width, height);
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_ =
            SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) return fail(reason);
        no_window_manager_ = without_window_manager(window_);
        if (fullscreen_at_start_) toggle_fullscreen();
        const char* driver = SDL_GetCurrentVideoDriver();
        if (input_.display_lost && driver && std::strcmp(driver, "x11") == 0) {
            x_connection_lost = input_.display_lost;
            XSetIOErrorHandler(on_x_connection_lost);
        }
        pointer_moved_ms_ = SDL_GetTicks();
        whole_window_stale_ = true;
        Presentation asked = presentation_asked();
        if (asked == Presentation::by_display && !has_gpu_device()) {
            // GL would run in software: our scaler, without making a GL
            // context first only to learn that (it costs the start-up a
            // tenth of a second and some 70 MB).
            if (SDL_GetWindowSurface(window_)) return true;
            return open_renderer(reason);
        }
        if (asked != Presentation::software) {
            if (!open_renderer(reason)) return false;
            if (asked == Presentation::renderer || !renders_in_software(renderer_)) return true;
            // Scaling in software through a renderer costs several times
            // what our own scaler does, and SDL lets a window have either a
            // renderer or a surface, so the renderer goes first.
            SDL_DestroyTexture(picture_);
            SDL_DestroyRenderer(renderer_);
            picture_ = nullptr;
            renderer_ = nullptr;
        }
        if (SDL_GetWindowSurface(window_)) return true;
        if (asked == Presentation::software) return fail(reason);
        // Some display servers give a window no memory of its own to draw
        // into: the renderer after all.
        return open_renderer(reason);
    }

    void close_display() override
    {
        for (std::thread& writer : screenshots_) writer.join();
        screenshots_.clear();
        if (shadow_) SDL_FreeSurface(shadow_);
        if (scaled_) SDL_DestroyTexture(scaled_);
        if (picture_) SDL_DestroyTexture(picture_);
        if (display_texture_) SDL_DestroyTexture(display_texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        shadow_ = nullptr;
        scaled_ = picture_ = display_texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        layout_ = SharpLayout{};
        colours_format_ = SDL_PIXELFORMAT_UNKNOWN;
        has_picture_ = false;
    }

    void refresh(const uint8_t* screen, const uint8_t* dac) override
    {
        if (!window_) return;
        if (!renderer_) {
            // Each scaling costs real CPU here, so a picture the window
            // already shows is not drawn again.
            const bool same_palette = std::memcmp(dac_, dac, sizeof dac_) == 0;
            const bool same = has_picture_ && same_palette && std::memcmp(screen_, screen, sizeof screen_) == 0;
            if (same && !whole_window_stale_ && !display_dirty_ && !display_shown_) return;
            if (!same_palette) colours_format_ = SDL_PIXELFORMAT_UNKNOWN;
            std::memcpy(screen_, screen, sizeof screen_);
            std::memcpy(dac_, dac, sizeof dac_);
            has_picture_ = true;
            draw();
            return;
        }
        std::memcpy(screen_, screen, sizeof screen_);
        std::memcpy(dac_, dac, sizeof dac_);
        if (!picture_) return;
        uint32_t colours[256];
        dac_pixels(dac, 16, 8, 0, 0xFF000000u, colours);  // ARGB8888
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < screen_height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < screen_width; ++x) row[x] = colours[screen[y * screen_width + x]];
        }
        SDL_UnlockTexture(picture_);
        draw();
    }

    bool open_audio(uint32_t rate, AudioRender render, std::string& reason) override
    {
        if (with_stderr_quiet([] { return with_signals_blocked([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }); }) !=
            0)
            return fail(reason);
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // 21 ms at 47.88 kHz
        want.callback = audio_callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        render_ = render;
        rate_ = rate;
        device_ = with_stderr_quiet(
            [&] { return with_signals_blocked([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); }); });
        if (device_ == 0) return fail(reason);
        buffer_frames_ = have.samples;
        return true;
    }

    void start_audio() override
    {
        frames_done_ = 0;
        callback_ns_ = 0;
        heard_ = 0;
        SDL_PauseAudioDevice(device_, 0);
    }

    void pause_audio(bool paused) override
    {
        if (device_ == 0) return;
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
        // The estimate of what is heard starts again from the last buffer,
        // not from the time that passed while nothing played.
        if (!paused) callback_ns_.store(elapsed_ns(), std::memory_order_release);
    }

    bool fullscreen() override { return window_ && is_fullscreen(); }

    void player_state(const PlayerState& state) override
    {
        display_.update(state, SDL_GetTicks());
        display_dirty_ = true;
    }

    void set_title(const char* title) override
    {
        title_ = title;
        if (window_) SDL_SetWindowTitle(window_, title);
    }

    void close_audio() override
    {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    uint64_t audio_heard_frame() override
    {
        return heard_frame_estimate(frames_done_.load(std::memory_order_acquire),
                                    callback_ns_.load(std::memory_order_acquire), elapsed_ns(), buffer_frames_, rate_,
                                    heard_);
    }

private:
    static void audio_callback(void* self, Uint8* stream, int bytes)
    {
        auto* backend = static_cast<WindowBackend*>(self);
        uint32_t frames = static_cast<uint32_t>(bytes) / 4;
        int64_t at = backend->elapsed_ns();
        backend->render_(reinterpret_cast<int16_t*>(stream), frames);
        backend->callback_ns_.store(at, std::memory_order_release);
        backend->frames_done_.store(backend->frames_done_.load(std::memory_order_relaxed) + frames,
                                    std::memory_order_release);
    }

    int64_t elapsed_ns() const
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
    }

    void key(const SDL_KeyboardEvent& event)
    {
        if (event.type == SDL_KEYDOWN && fullscreen_key(event.keysym)) {
            if (!event.repeat) toggle_fullscreen();
            return;
        }
        if (event.keysym.scancode == SDL_SCANCODE_F12) {
            if (event.type == SDL_KEYDOWN && !event.repeat) screenshot();
            return;
        }
        // The display's own keys: the position, and the card of every key.
        bool question =
            event.keysym.sym == SDLK_QUESTION || (event.keysym.sym == SDLK_SLASH && (event.keysym.mod & KMOD_SHIFT));
        if (event.keysym.sym == SDLK_o || question || event.keysym.scancode == SDL_SCANCODE_F1) {
            if (event.type == SDL_KEYDOWN && !event.repeat) {
                if (event.keysym.sym == SDLK_o) display_.show_position(SDL_GetTicks());
                else display_.toggle_card();
                display_dirty_ = true;
            }
            return;
        }
        // q and Ctrl+Q quit at once; Esc stays the show's own key.
        if (event.keysym.sym == SDLK_q) {
            if (event.type == SDL_KEYDOWN) input_.quit();
            return;
        }
        if (player_key(event)) return;
        push_scan_code(event, input_.scan_code);
    }

    // The keys of the player act on their press, and while held on its
    // repeats: the volume at the keyboard's own rate, the order keys one
    // order every order_repeat_ms, so that holding one steps at a steady
    // pace. None reaches the show's keyboard port.
    bool player_key(const SDL_KeyboardEvent& event)
    {
        std::optional<PlayerKey> key;
        switch (event.keysym.sym) {
        case SDLK_SPACE:
        case SDLK_PAUSE: key = PlayerKey::pause; break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: key = PlayerKey::louder; break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: key = PlayerKey::quieter; break;
        case SDLK_m: key = PlayerKey::mute; break;
        case SDLK_LEFT:
        case SDLK_PAGEUP: key = PlayerKey::previous; break;
        case SDLK_RIGHT:
        case SDLK_PAGEDOWN: key = PlayerKey::next; break;
        default: return false;
        }
        if (event.type != SDL_KEYDOWN) return true;
        bool order_key = *key == PlayerKey::previous || *key == PlayerKey::next;
        if (event.repeat) {
            if (*key == PlayerKey::pause || *key == PlayerKey::mute) return true;
            if (order_key && event.timestamp - order_stepped_ms_ < order_repeat_ms) return true;
        }
        if (order_key) order_stepped_ms_ = event.timestamp;
        input_.player_key(*key);
        return true;
    }

    // Hidden in fullscreen, and in a window once it has rested a while.
    void show_pointer()
    {
        if (!window_) return;
        bool full = is_fullscreen();
        bool resting = SDL_GetTicks() - pointer_moved_ms_ >= pointer_rest_ms;
        int wanted = full || resting ? SDL_DISABLE : SDL_ENABLE;
        if (wanted != pointer_shown_) SDL_ShowCursor(wanted);
        pointer_shown_ = wanted;
    }

    // The screen the window shows, whatever the window's size, written
    // beside the main loop so that the picture goes on meanwhile.
    void screenshot()
    {
        auto picture = std::make_shared<std::vector<uint8_t>>(screen_, screen_ + screen_bytes);
        picture->insert(picture->end(), dac_, dac_ + palette_bytes);
        screenshots_.emplace_back([picture] {
            std::string error;
            std::string name = save_screenshot(picture->data(), picture->data() + screen_bytes, error);
            host_say(name.empty() ? "screenshot not saved: " + error : "saved " + name);
        });
    }

    bool is_fullscreen() const
    {
        return covering_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Without a window manager nobody grants fullscreen: the window itself
    // then covers its display, without a border, and goes back to where it was.
    void toggle_fullscreen()
    {
        if (!no_window_manager_) {
            bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        if (!covering_screen_) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            covering_screen_ = true;
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
            covering_screen_ = false;
        }
        whole_window_stale_ = true;
    }

    SDL_Rect picture_area() const
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        PictureArea area = window_picture_area(w, h);
        return SDL_Rect{area.x, area.y, area.width, area.height};
    }

    // Pixels are first blown up by whole factors with nearest sampling, then
    // smoothed down to the exact size, so every source pixel keeps a sharp
    // edge of the same width however the window is sized.
    void draw()
    {
        if (!renderer_) {
            draw_surface();
            return;
        }
        SDL_Rect area = picture_area();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int sx = std::max(1, (area.w + screen_width - 1) / screen_width);
        int sy = std::max(1, (area.h + screen_height - 1) / screen_height);
        if (SDL_RenderTargetSupported(renderer_) && ensure_scaled(sx, sy)) {
            SDL_SetRenderTarget(renderer_, scaled_);
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, scaled_, nullptr, &area);
        } else {
            SDL_RenderCopy(renderer_, picture_, nullptr, &area);
        }
        if (update_display() && ensure_display_texture()) {
            SDL_UpdateTexture(display_texture_, nullptr, display_layer_, screen_width * 4);
            SDL_RenderCopy(renderer_, display_texture_, nullptr, &area);
        }
        SDL_RenderPresent(renderer_);
    }

    // Lays the display out for now; true when it shows anything.
    bool update_display()
    {
        display_drawn_ms_ = SDL_GetTicks();
        display_dirty_ = false;
        display_shown_ = display_.draw(display_drawn_ms_, dac_, display_layer_);
        return display_shown_;
    }

    bool ensure_display_texture()
    {
        if (display_texture_) return true;
        display_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screen_width, screen_height);
        if (!display_texture_) return false;
        SDL_SetTextureBlendMode(display_texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(display_texture_, SDL_ScaleModeNearest);
        return true;
    }

    // The display over the picture in a 32-bit target with 8 bits a
    // channel: each of its pixels covers the window pixels its screen pixel
    // does, blended by its alpha.
    void compose_display(SDL_Surface* target) const
    {
        const PictureArea& area = layout_.area;
        const SDL_PixelFormat* f = target->format;
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        for (int y = 0; y < screen_height; ++y) {
            const int y0 = area.y + y * area.height / screen_height,
                      y1 = area.y + (y + 1) * area.height / screen_height;
            for (int x = 0; x < screen_width; ++x) {
                const uint32_t p = display_layer_[y * screen_width + x];
                const uint32_t a = p >> 24;
                if (a == 0) continue;
                const int x0 = area.x + x * area.width / screen_width,
                          x1 = area.x + (x + 1) * area.width / screen_width;
                for (int yy = y0; yy < y1; ++yy) {
                    auto* row = reinterpret_cast<uint32_t*>(pixels + yy * target->pitch);
                    for (int xx = x0; xx < x1; ++xx) {
                        uint32_t d = row[xx];
                        uint32_t out = d & f->Amask;
                        const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
                        for (int c = 0; c < 3; ++c) {
                            uint32_t src = p >> (16 - 8 * c) & 0xFF, dst = d >> shifts[c] & 0xFF;
                            out |= ((src * a + dst * (255 - a) + 127) / 255) << shifts[c];
                        }
                        row[xx] = out;
                    }
                }
            }
        }
    }

    // The same picture as the renderer's, drawn by sharp_scale into the
    // window's surface (or, when that is not 32 bits with 8 a channel, into
    // a copy that SDL converts). The surface is new after every resize.
    void draw_surface()
    {
        if (!window_ || !has_picture_) return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const SDL_PixelFormat* format = surface->format;
        bool direct = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
        if (surface->w != layout_.width || surface->h != layout_.height) {
            layout_ = sharp_layout(surface->w, surface->h);
            whole_window_stale_ = true;
        }
        SDL_Surface* target = surface;
        if (!direct) {
            if (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h) {
                if (shadow_) SDL_FreeSurface(shadow_);
                shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (!shadow_) return;
            }
            target = shadow_;
        }
        if (target->format->format != colours_format_) {
            // Either target has 8 bits a channel: a colour is its channels
            // shifted into place, with the alpha bits set.
            const SDL_PixelFormat* f = target->format;
            dac_pixels(dac_, f->Rshift, f->Gshift, f->Bshift, f->Amask, colours_);
            black_ = SDL_MapRGB(f, 0, 0, 0);
            colours_format_ = target->format->format;
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        sharp_scale(layout_, screen_, colours_, black_, whole_window_stale_, static_cast<uint8_t*>(target->pixels),
                    target->pitch);
        if (update_display()) compose_display(target);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (!direct) SDL_BlitSurface(shadow_, nullptr, surface, nullptr);
        // Between resizes and exposures only the picture changes, so only
        // it goes to the display.
        if (whole_window_stale_) {
            SDL_UpdateWindowSurface(window_);
        } else {
            const PictureArea& area = layout_.area;
            SDL_Rect rect{area.x, area.y, area.width, area.height};
            if (area.width > 0 && area.height > 0) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        }
        whole_window_stale_ = false;
    }

    bool open_renderer(std::string& reason)
    {
        // In step with the display's refresh where the driver offers it, so
        // no picture tears. The show keeps its own 70.086 Hz retrace and its
        // clock: a present that waits for the display only delays the next
        // interrupt window, and on a slower display some pictures are not shown.
        renderer_ = SDL_CreateRenderer(
            window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail(reason);
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                     screen_height);
        if (!picture_) return fail(reason);
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
        return true;
    }

    bool ensure_scaled(int sx, int sy)
    {
        if (scaled_ && sx == scale_x_ && sy == scale_y_) return true;
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen_width * sx,
                                    screen_height * sy);
        if (!scaled_) return false;
        SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
        scale_x_ = sx;
        scale_y_ = sy;
        return true;
    }

    // How often a held order key steps.
    static constexpr uint32_t order_repeat_ms = 250;
    // How often the display is drawn again while it fades.
    static constexpr uint32_t display_redraw_ms = 16;

    PlayerDisplay display_;
    uint32_t display_layer_[screen_bytes] = {};
    SDL_Texture* display_texture_ = nullptr;
    bool display_dirty_ = false;  // to be drawn again
    bool display_shown_ = false;  // over the picture as last drawn
    uint32_t display_drawn_ms_ = 0;

    WindowInput input_;
    std::optional<FrameSize> size_;
    std::chrono::steady_clock::time_point start_;
    ScriptedKeys scripted_keys_;
    bool fullscreen_at_start_ = false;
    bool no_window_manager_ = false;
    bool covering_screen_ = false;  // fullscreen of our own, without a window manager
    SDL_Rect windowed_{};           // where the window was before it covered the screen
    std::string title_ = "afterglow";
    uint32_t pointer_moved_ms_ = 0;
    int pointer_shown_ = SDL_ENABLE;
    uint32_t order_stepped_ms_ = 0;
    std::vector<std::thread> screenshots_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    int scale_x_ = 0, scale_y_ = 0;

    // The last screen and DAC shown; presenting without a renderer, their
    // colours in the target's pixel format (UNKNOWN: to be worked out).
    SharpLayout layout_;
    uint8_t screen_[screen_bytes] = {};
    uint8_t dac_[palette_bytes] = {};
    bool has_picture_ = false;
    uint32_t colours_[256] = {};
    uint32_t black_ = 0;
    uint32_t colours_format_ = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* shadow_ = nullptr;
    // The border and the whole window must be drawn and sent again.
    bool whole_window_stale_ = true;

    SDL_AudioDeviceID device_ = 0;
    AudioRender render_ = nullptr;
    uint32_t rate_ = 0;
    uint32_t buffer_frames_ = 0;
    // Written by the audio thread after each buffer, read by the main thread.
    std::atomic<uint64_t> frames_done_{0};
    std::atomic<int64_t> callback_ns_{0};
    uint64_t heard_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const HostOptions& options, std::string& reason, const WindowInput& input)
{
#if defined(__linux__)
    // Without a display server SDL would fall back to drawing nowhere; that
    // is no display at all. A driver named in SDL_VIDEODRIVER is taken as asked.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        bool x11 = std::getenv("DISPLAY") != nullptr;
        if (!wayland && !x11) {
            reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "wayland,x11" : "x11");
    }
#endif
    quiet_sdl();
    // A window surface is then the display's own memory (on X11 a shared
    // image), not a texture that SDL would scale through a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (with_signals_blocked([] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<WindowBackend>(options, input);
}
