// The back ends, peers behind the host's Backend interface: headless (a
// virtual clock, no devices), the SDL window, and in the browser the page.
// The start-up hands the machine the one the options ask for.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

std::unique_ptr<Backend> make_headless_backend(const HostOptions& options);
// Null with a reason when the window system cannot be reached.
std::unique_ptr<Backend> make_window_backend(const HostOptions& options, std::string& reason);
// The browser build's: the page's canvas, keys and sound output.
std::unique_ptr<Backend> make_web_backend(const HostOptions& options, std::string& reason);

// Headless when the options say so, otherwise the window (the page in the
// browser build).
std::unique_ptr<Backend> make_backend(const HostOptions& options, std::string& reason);

// Starts a headless host for tests with default options, or `options`.
void host_start_headless(HostOptions options = {});
