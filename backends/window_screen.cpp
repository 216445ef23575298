#include "backends/window_screen.h"

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host.h"
#include "platform/platform.h"

// The first window: 960 x 720 (the 320 x 200 picture at 4:3, three times),
// or the largest 4:3 size that fits the usable area of the display it
// opens on, leaving room for the window's frame.
void first_window_size(int& width, int& height)
{
    width = 960;
    height = 720;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const int room_w = usable.w * 9 / 10, room_h = usable.h * 9 / 10;
    if (width <= room_w && height <= room_h) return;
    height = std::min(room_h, room_w * 3 / 4);
    width = height * 4 / 3;
    width = std::max(width, screen_width);
    height = std::max(height, 240);
}

// A window asked for at `width` x `height` that does not fit the usable area
// of the display it opens on is made the largest size of the same shape
// that does, and says so.
void fit_asked_size(int& width, int& height)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (width <= usable.w && height <= usable.h) return;
    const double scale = std::min(double(usable.w) / width, double(usable.h) / height);
    const int fitted_w = std::max(1, int(width * scale)), fitted_h = std::max(1, int(height * scale));
    char text[160];
    std::snprintf(text, sizeof text, "a %dx%d window does not fit the screen's %dx%d: opened at %dx%d", width, height,
                  usable.w, usable.h, fitted_w, fitted_h);
    host_say(text);
    width = fitted_w;
    height = fitted_h;
}

// True when the X server has no window manager (none has set the root's
// _NET_SUPPORTING_WM_CHECK): nobody would then grant fullscreen.
bool without_window_manager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &items, &left, &data);
    if (data) XFree(data);
    return status != Success || type == None || items == 0;
}

// True when `renderer` draws with the CPU: SDL's own software renderer, or
// GL on a software rasterizer (what a machine without a GPU, or a virtual
// display, gives). The renderer's GL context is current once it exists.
bool renders_in_software(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const GLubyte* text = get_string(GL_RENDERER);
    if (!text) return false;
    std::string name(reinterpret_cast<const char*>(text));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* rasterizer : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader"})
        if (name.find(rasterizer) != std::string::npos) return true;
    return false;
}

// False when the machine has no GPU that GL could draw with (no DRM device
// node): GL would then run on a software rasterizer.
bool has_gpu_device()
{
#if defined(__linux__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// AFTERGLOW_PRESENT=software or =renderer chooses the way of presenting
// instead of the display's kind; anything else leaves the choice as usual.
Presentation presentation_asked()
{
    const char* asked = std::getenv("AFTERGLOW_PRESENT");
    if (asked && std::strcmp(asked, "software") == 0) return Presentation::software;
    if (asked && std::strcmp(asked, "renderer") == 0) return Presentation::renderer;
    return Presentation::by_display;
}
