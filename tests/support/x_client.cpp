// The tests' X client: the show's window by its name, and key events sent
// to it.
#include "tests/support/x_client.h"

namespace {

// Xlib's default handler prints the error and ends the process; returning from this one lets the
// failed request simply report failure to its caller. Xlib ignores the returned value.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* open_x_client(const std::string& display)
{
    // The handler is global to the process, so it covers every display opened here.
    XSetErrorHandler(ignore_error);
    return XOpenDisplay(display.c_str());
}

Window find_show_window(Display* display, std::string* title)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    // Only direct children of the root are listed. A window that closes after this call makes
    // XFetchName fail, and the loop moves on.
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name).rfind("afterglow", 0) == 0) {
                found = children[i];
                if (title) *title = name;
            }
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

void send_key_event(Display* display, Window window, KeySym key, int type, unsigned state)
{
    XKeyEvent event{};
    event.type = type;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    event.state = state;
    event.keycode = XKeysymToKeycode(display, key);
    // The mask picks the clients that get the event: those that selected key presses or releases
    // on the window.
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    // Nothing waits for a reply here, so without the flush the event could stay in Xlib's buffer.
    XFlush(display);
}

void send_key(Display* display, Window window, KeySym key, unsigned state)
{
    for (int type : {KeyPress, KeyRelease}) send_key_event(display, window, key, type, state);
}
