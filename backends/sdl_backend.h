// What the back ends on SDL (the window, the page) share: SDL set up quiet,
// its failures as reasons, keys as PC scan codes, and the way out.
#pragma once

#include <SDL2/SDL.h>
#include <string>

#include "platform/host.h"

// Before SDL_Init: SDL's own log goes nowhere, and SDL installs no signal
// handlers (the host has its own).
void quiet_sdl();

class SdlBackend : public Backend {
public:
    // Closes the audio output and the display, then SDL.
    void shutdown() override;

protected:
    // Sets `reason` to SDL's last error; false.
    static bool fail(std::string& reason);
    // F11 or Alt+Enter, the fullscreen keys.
    static bool fullscreen_key(const SDL_Keysym& key);
    // A press or release for the keyboard port: the key's scan code (0xE0
    // first for an extended key), + 0x80 on release; a key the PC keyboard
    // does not have is dropped. Handed to `push`.
    static void push_scan_code(const SDL_KeyboardEvent& event, void (*push)(uint8_t) = host_push_key);
};
