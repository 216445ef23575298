// An X server for tests of the window on a real display: Xvfb on a display
// number it picks itself, stopped when the object goes. Starts a process;
// writes nothing.
#pragma once

#include <string>
#include <sys/types.h>

class XServer {
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit XServer(const std::string& screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // ":N" once the server accepts clients; empty when it could not start.
    const std::string& display() const { return display_; }
    // Stops the server now, as a display that goes away.
    void stop();
    // Why there is no server (for a test that skips), empty when there is.
    const std::string& missing() const { return missing_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string missing_;
};
