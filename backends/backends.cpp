// Which back end a run gets: headless when asked, otherwise the window, or
// in the browser build the page; a build without SDL has only headless.
// A window run's show, in the process the window's starts, gets the
// window's channel.
// Reads the options; makes the back end.
#include "backends/backends.h"

#include <cstdlib>

#include "backends/show_channel.h"
#if defined(AFTERGLOW_WINDOW) && !defined(__EMSCRIPTEN__)
#include "backends/window_host.h"
#endif

std::unique_ptr<Backend> make_backend(const HostOptions& options, std::string& reason)
{
    if (options.headless) return make_headless_backend(options);
#if defined(__EMSCRIPTEN__)
    return make_web_backend(options, reason);
#elif defined(AFTERGLOW_WINDOW)
    if (std::unique_ptr<Backend> channel = make_channel_backend(options)) return channel;
    return make_window_backend(options, reason);
#else
    reason = "this build has no window back end";
    return nullptr;
#endif
}

void host_window_apart(const HostOptions& options)
{
#if defined(AFTERGLOW_WINDOW) && !defined(__EMSCRIPTEN__)
    if (!options.headless && !std::getenv(show_channel_variable)) run_window_host(options);
#else
    (void)options;
#endif
}

void host_start_headless(const ShowFacts& show, HostOptions options)
{
    options.headless = true;
    host_start(options, make_backend, show);
}
