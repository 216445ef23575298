// A test's own connection to an X server, to find the show's window, look
// at it and send it keys as the server would. Errors of requests about a
// window that has just gone are ignored, not fatal.
#pragma once

#include <X11/Xlib.h>
#include <string>

// Opens the display; null when it cannot.
Display* open_x_client(const std::string& display);
// The top-level window whose name begins with "afterglow" (its name in
// `title` when given), or 0.
Window find_show_window(Display* display, std::string* title = nullptr);
// A press and release of `key` with the modifiers `state`, sent to `window`.
void send_key(Display* display, Window window, KeySym key, unsigned state = 0);
// One event of `key` (KeyPress or KeyRelease): presses without a release
// between them are a held key's repeats.
void send_key_event(Display* display, Window window, KeySym key, int type, unsigned state = 0);
