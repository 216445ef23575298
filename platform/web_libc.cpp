// What the browser build's C library leaves out and the host calls: an
// alternate signal stack. A page has no signals to run on one, so asking for
// it fails as on a system without them.
#include <cerrno>
#include <csignal>

extern "C" int sigaltstack(const stack_t*, stack_t*)
{
    errno = ENOSYS;
    return -1;
}
