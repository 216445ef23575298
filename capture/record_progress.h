// The progress line of a record on standard error: how much of the show is
// done, frames a second and time left, rewritten in place a few times a
// second. Silent when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class RecordProgress {
public:
    void start(const std::string& name);
    // `fraction` of the show recorded (negative when unknown) after `frames`
    // video frames.
    void update(double fraction, uint64_t frames);
    // Replaces the line with `text`.
    void note(const std::string& text);
    // Replaces the line with `text` and ends it.
    void finish(const std::string& text);
    // Takes the line away, so that a message can stand in its place.
    void clear();
    // Wall-clock seconds since start.
    double elapsed() const;

private:
    void show(const std::string& text);

    bool terminal_ = false;
    bool started_ = false;
    std::string name_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

// "1:05" for 65 seconds.
std::string minutes_and_seconds(double seconds);
