// The back ends, peers behind the host's Backend interface: headless (a
// virtual clock, no devices), the SDL window, and in the browser the page.
// The start-up hands the machine the one the options ask for.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

std::unique_ptr<Backend> make_headless_backend(const HostOptions& options);

// Where the window hands the keys and the quit request it takes: to the
// machine in its own process, or over the channel to the show's process.
struct WindowInput {
    void (*scan_code)(uint8_t code) = host_push_key;
    void (*player_key)(PlayerKey key) = host_player_key;
    void (*quit)() = host_request_quit;
    // The connection to the display server is lost: null leaves it to the
    // display library (which ends the process); never returns.
    void (*display_lost)() = nullptr;
};
// Null with a reason when the window system cannot be reached.
std::unique_ptr<Backend> make_window_backend(const HostOptions& options, std::string& reason,
                                             const WindowInput& input = {});
// The show's end of the window's channel (show_channel.h): what the window's
// process shows, plays and takes for it. Null when the channel is not there.
std::unique_ptr<Backend> make_channel_backend(const HostOptions& options);

// In a window run (and not in the show's own process of one): opens the
// window and the audio device, runs the show in a process of its own (this
// program again, with the same command line) and shows, plays and hands on
// input for it, across every time it starts itself again, until it ends;
// then ends with its exit code, never returning. Otherwise returns at once.
void host_window_apart(const HostOptions& options);
// The browser build's: the page's canvas, keys and sound output.
std::unique_ptr<Backend> make_web_backend(const HostOptions& options, std::string& reason);

// Headless when the options say so, otherwise the window (the page in the
// browser build).
std::unique_ptr<Backend> make_backend(const HostOptions& options, std::string& reason);

// Starts a headless host for tests of the show `show`, with default
// options or `options`.
void host_start_headless(const ShowFacts& show, HostOptions options = {});
