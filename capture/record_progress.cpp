// Writes the record's progress line to standard error when it is a terminal:
// reads the fraction done and the frame count it is given, writes a line
// that returns to its start and clears its tail each time.
#include "capture/record_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

std::string minutes_and_seconds(double seconds)
{
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and prints as 1:00, not
    // 0:60. Negative input prints as 0:00.
    long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

void RecordProgress::start(const std::string& name)
{
    terminal_ = ::isatty(STDERR_FILENO) == 1;
    started_ = true;
    name_ = name;
    // With last_ set to the start as well, nothing is drawn in the first 250 ms.
    start_ = last_ = std::chrono::steady_clock::now();
}

double RecordProgress::elapsed() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RecordProgress::update(double fraction, uint64_t frames)
{
    if (!terminal_ || !started_) return;
    auto now = std::chrono::steady_clock::now();
    // Calls that come sooner than 250 ms after the last drawn update return before any formatting;
    // note and finish are not held back by this.
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    double seconds = elapsed();
    char text[160];
    int length = std::snprintf(text, sizeof text, "recording %s:", name_.c_str());
    if (fraction >= 0)
        length +=
            std::snprintf(text + length, sizeof text - size_t(length), " %3.0f%%,", std::min(fraction, 1.0) * 100);
    length += std::snprintf(text + length, sizeof text - size_t(length), " %.0f frames/s",
                            seconds > 0 ? double(frames) / seconds : 0.0);
    // The estimate assumes the pace so far holds: 30 s spent at fraction 0.25 gives 30 * 0.75 /
    // 0.25 = 90, shown as 1:30 left. An unknown or zero fraction never reaches the division.
    if (fraction > 0.005 && fraction < 1)
        std::snprintf(text + length, sizeof text - size_t(length), ", %s left",
                      minutes_and_seconds(seconds * (1 - fraction) / fraction).c_str());
    show(text);
}

void RecordProgress::note(const std::string& text)
{
    if (terminal_ && started_) show("recording " + name_ + ": " + text);
}

void RecordProgress::finish(const std::string& text)
{
    if (!terminal_ || !started_) return;
    show(text);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // From here update, note, finish and clear do nothing until the next start.
    started_ = false;
}

void RecordProgress::clear()
{
    if (!terminal_ || !started_) return;
    show("");
    started_ = false;
}

void RecordProgress::show(const std::string& text)
{
    // The carriage return goes back to column one and the escape sequence erases what a longer
    // earlier line left behind.
    std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
    std::fflush(stderr);
}
