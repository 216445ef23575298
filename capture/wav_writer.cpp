// Streams 16-bit stereo PCM into a RIFF WAVE file: a 44-byte header whose
// sizes are patched on close, then the little-endian samples.
#include "capture/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t header_bytes = 44;
constexpr uint32_t frame_bytes = 4;

// Stores the low 16 bits, low byte first, whatever the host's byte order.
void put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

std::array<uint8_t, header_bytes> header(uint32_t rate, uint32_t data_bytes)
{
    std::array<uint8_t, header_bytes> h{};
    auto text = [&h](int at, const char* four) {
        for (int i = 0; i < 4; ++i) h[size_t(at + i)] = static_cast<uint8_t>(four[i]);
    };
    text(0, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header, plus the
    // samples.
    put32(&h[4], 36 + data_bytes);
    text(8, "WAVE");
    text(12, "fmt ");
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], 2);
    put32(&h[24], rate);
    // Bytes per second: a rate of 44100 gives 176400.
    put32(&h[28], rate * frame_bytes);
    put16(&h[32], frame_bytes);
    put16(&h[34], 16);
    text(36, "data");
    put32(&h[40], data_bytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() { abandon(); }

void WavWriter::fail()
{
    // Must run straight after the failing call, before another one changes errno; later failures
    // keep the first reason.
    if (!failed_) reason_ = errno;
    failed_ = true;
}

bool WavWriter::open(const std::string& path, std::string& error)
{
    abandon();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    rate_ = 0;
    frames_ = 0;
    failed_ = false;
    reason_ = 0;
    // Holds the place of the 44 bytes so that samples start at the right offset; close writes the
    // real header over it. A failure here still returns true and is reported by the next write or
    // by close.
    auto h = header(0, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) fail();
    return true;
}

bool WavWriter::write(const int16_t* frames, uint64_t count)
{
    if (!file_) return false;
    uint8_t bytes[4096];
    uint64_t done = 0;
    while (done < count) {
        uint64_t n = std::min<uint64_t>(count - done, sizeof bytes / frame_bytes);
        // A chunk is at most 4096 / 4 = 1024 frames, two samples each, so sample i of it sits at 2
        // * done + i in the input.
        for (uint64_t i = 0; i < 2 * n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(frames[2 * done + i]));
        if (std::fwrite(bytes, frame_bytes, n, file_) != n) fail();
        done += n;
    }
    frames_ += count;
    return !failed_;
}

bool WavWriter::write_silence(uint64_t count)
{
    if (!file_) return false;
    static const uint8_t zeros[4096] = {};
    uint64_t done = 0;
    while (done < count) {
        uint64_t n = std::min<uint64_t>(count - done, sizeof zeros / frame_bytes);
        if (std::fwrite(zeros, frame_bytes, n, file_) != n) fail();
        done += n;
    }
    frames_ += count;
    return !failed_;
}

bool WavWriter::cut_to(uint64_t count)
{
    if (!file_) return false;
    // A count at or past the end changes nothing, so a cut never lengthens the file.
    if (count >= frames_) return !failed_;
    // Buffered samples must reach the file before it is shortened, or they would land after the
    // cut. The seek then lets the next write continue at the new end: cut_to(100) leaves 444
    // bytes.
    if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), off_t(header_bytes + count * frame_bytes)) != 0 ||
        std::fseek(file_, 0, SEEK_END) != 0)
        fail();
    frames_ = count;
    return !failed_;
}

bool WavWriter::close(std::string& error)
{
    if (!file_) return false;
    uint64_t data_bytes = frames_ * frame_bytes;
    // The 32-bit RIFF size must hold the samples plus 36, so a larger total would wrap; the header
    // is then left as open wrote it.
    bool too_big = data_bytes > 0xFFFFFFFFull - 36;
    if (!too_big) {
        auto h = header(rate_, static_cast<uint32_t>(data_bytes));
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) fail();
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here, before the
    // result is decided.
    if (std::fclose(file_) != 0) fail();
    file_ = nullptr;
    if (too_big) error = path_ + " would be larger than a WAV file can be";
    else if (failed_) error = "cannot write " + path_ + ": " + std::strerror(reason_ ? reason_ : EIO);
    return !too_big && !failed_;
}

void WavWriter::abandon()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
