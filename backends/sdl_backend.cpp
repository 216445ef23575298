// The parts of the SDL back ends that are the same in the window and the
// page. Hands key bytes to the keyboard queue (or the window's channel to
// the show).
#include "backends/sdl_backend.h"

#include "backends/scan_codes.h"

namespace {

void discard_log(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void quiet_sdl()
{
    SDL_LogSetOutputFunction(discard_log, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void SdlBackend::shutdown()
{
    close_audio();
    close_display();
    SDL_Quit();
}

bool SdlBackend::fail(std::string& reason)
{
    reason = SDL_GetError();
    return false;
}

bool SdlBackend::fullscreen_key(const SDL_Keysym& key)
{
    return key.scancode == SDL_SCANCODE_F11 || (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT));
}

void SdlBackend::push_scan_code(const SDL_KeyboardEvent& event, void (*push)(uint8_t))
{
    uint16_t code = pc_scan_code(event.keysym.scancode);
    if (code == 0) return;
    uint8_t release = event.type == SDL_KEYUP ? 0x80 : 0;
    if (code > 0xFF) push(0xE0);
    push(static_cast<uint8_t>((code & 0x7F) | release));
}
