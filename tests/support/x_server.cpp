// Xvfb started for a test, asked for its display number through -displayfd.
#include "tests/support/x_server.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

XServer::XServer(const std::string& screen)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        missing_ = "no X server can be started: Xvfb is not installed (Debian package xvfb)";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        missing_ = "no X server can be started: no pipe for its display number";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // A descriptor from pipe() stays open across exec, so its number, passed as text, still
        // names the write end inside Xvfb.
        std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    // The read ends at the newline or at end of file. If exec fails, the child's exit closes the
    // last write end, `number` stays empty and `missing_` is set.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
    else missing_ = "no X server can be started: Xvfb did not come up";
}

XServer::~XServer() { stop(); }

void XServer::stop()
{
    // Makes a second stop harmless, as when the destructor follows an explicit call; kill with -1
    // would signal every process the user may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
