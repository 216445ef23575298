// What the window learns of the screen it opens on before it opens: the
// size it may take, whether a window manager would grant fullscreen, and
// whether its picture would be drawn by a GPU or by the CPU.
#pragma once

#include <SDL2/SDL.h>

// The first window: 960 x 720 (the 320 x 200 picture at 4:3, three times),
// or the largest 4:3 size that fits the usable area of the display it
// opens on, leaving room for the window's frame.
void first_window_size(int& width, int& height);

// A window asked for at `width` x `height` that does not fit the usable area
// of the display it opens on is made the largest size of the same shape
// that does, and says so.
void fit_asked_size(int& width, int& height);

// True when the X server has no window manager (none has set the root's
// _NET_SUPPORTING_WM_CHECK): nobody would then grant fullscreen.
bool without_window_manager(SDL_Window* window);

// True when `renderer` draws with the CPU: SDL's own software renderer, or
// GL on a software rasterizer (what a machine without a GPU, or a virtual
// display, gives). The renderer's GL context is current once it exists.
bool renders_in_software(SDL_Renderer* renderer);

// False when the machine has no GPU that GL could draw with (no DRM device
// node): GL would then run on a software rasterizer.
bool has_gpu_device();

// How the window presents its picture: as the display's kind suggests, or
// as AFTERGLOW_PRESENT=software or =renderer asks.
enum class Presentation { by_display, software, renderer };
Presentation presentation_asked();
