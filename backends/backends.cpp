// Which back end a run gets: headless when asked, otherwise the window, or
// in the browser build the page; a build without SDL has only headless.
// Reads the options; makes the back end.
#include "backends/backends.h"

std::unique_ptr<Backend> make_backend(const HostOptions& options, std::string& reason)
{
    if (options.headless) return make_headless_backend(options);
#if defined(__EMSCRIPTEN__)
    return make_web_backend(options, reason);
#elif defined(AFTERGLOW_WINDOW)
    return make_window_backend(options, reason);
#else
    reason = "this build has no window back end";
    return nullptr;
#endif
}

void host_start_headless(HostOptions options)
{
    options.headless = true;
    host_start(options, make_backend);
}
