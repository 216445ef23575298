// A 16-bit stereo WAV file written as the frames arrive; its sizes are filled
// in when it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // False with `error` set when the file cannot be created. The rate may
    // be set later, until close.
    bool open(const std::string& path, std::string& error);
    bool is_open() const { return file_ != nullptr; }
    void set_rate(uint32_t rate) { rate_ = rate; }
    uint32_t rate() const { return rate_; }
    // Frames written so far.
    uint64_t frames() const { return frames_; }
    // `count` interleaved stereo frames.
    bool write(const int16_t* frames, uint64_t count);
    bool write_silence(uint64_t count);
    // Drops every frame from `count` on.
    bool cut_to(uint64_t count);
    // Fills in the sizes and closes; false when anything failed to reach
    // the file or it would exceed the format's 4 GB.
    bool close(std::string& error);
    // Closes without completing the file (the caller removes it).
    void abandon();

private:
    // Marks the file failed, keeping the system's reason for the first failure.
    void fail();

    FILE* file_ = nullptr;
    std::string path_;
    uint32_t rate_ = 0;
    uint64_t frames_ = 0;
    bool failed_ = false;
    int reason_ = 0;  // errno of the first failure
};
